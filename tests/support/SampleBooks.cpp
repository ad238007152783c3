// The sample records, written once for every suite that starts from them.
#include "SampleBooks.h"

std::vector<BookRow> TwoBooks()
{
    return {
        {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
        {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    };
}

std::vector<BookRow> ThreeBooks()
{
    std::vector<BookRow> books = TwoBooks();
    books.push_back({"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "98", "", ""});
    return books;
}
