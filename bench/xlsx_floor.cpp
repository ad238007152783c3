// The floor for the spreadsheet export: libxlsxwriter alone writing a header and N catalogue
// records of eight strings, with nothing between the strings and the library. The export
// benchmark (bench_excel_server) compares the built-in spreadsheet server against this.
// Usage: xlsx_floor [records=100000] [folder=/tmp]

#include <xlsxwriter.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace xlsx_floor {

extern const char *const Header[8];
// A const array at namespace scope would have internal linkage; the extern declaration above lets
// other translation units link to it.
const char *const Header[8] = {"УДК", "ББК", "Автор", "Название", "Издательство", "Год", "Объем", "ISBN"};

namespace {

const char *const Surnames[] = {"Пушкин",   "Толстой",  "Достоевский", "Чехов",    "Булгаков", "Ахматова",
                                "Тургенев", "Гончаров", "Лесков",      "Цветаева", "Шолохов",  "Паустовский"};
const char *const Initials[] = {"А.", "Б.", "В.", "Г.", "Д.", "Е.", "И.", "Л.", "М.", "Н.", "С."};
const char *const Words[] = {"история",    "война",         "мир",        "записки",   "очерки",
                             "повести",    "рассказы",      "сибири",     "русской",   "литературы",
                             "библиотеки", "жизнь",         "собрание",   "сочинений", "том",
                             "избранное",  "стихотворения", "путешествие"};
const char *const Publishers[] = {"М.: Наука",    "М.: Художественная литература",
                                  "Л.: Лениздат", "М.: Просвещение",
                                  "СПб.: Азбука", "Новосибирск: Наука. Сиб. отд-ние"};
const char *const Udk[] = {"821.161.1-31", "821.161.1-1", "94(47)", "502.7", "378.4", "025.4"};
const char *const Bbk[] = {"84(2Рос=Рус)1", "84(2Рос=Рус)6", "63.3(2)", "20.1", "74.58", "78.37"};

// A small linear congruential generator, so that every run writes the same strings.
struct Random {
    std::uint64_t state;
    std::uint32_t next(std::uint32_t bound)
    {
        // Unsigned arithmetic wraps modulo 2^64, which serves as the generator's modulus.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat with short periods, so only the top 31 are used.
        // The result lies in 0 to bound - 1, and bound must not be zero.
        return static_cast<std::uint32_t>(state >> 33) % bound;
    }
};

// N is deduced from the table, so entries can be added without touching a count, though that
// changes the strings generated.
template <std::size_t N>
const char *pick(Random &random, const char *const (&items)[N])
{
    return items[random.next(N)];
}

std::string isbn(Random &random)
{
    std::string digits;
    for (int i = 0; i < 10; ++i)
        digits += static_cast<char>('0' + random.next(10));
    // Groups the digits 1-3-5-1: 0123456789 becomes 0-123-45678-9. The last digit is random like
    // the rest, not a computed check digit.
    return digits.substr(0, 1) + "-" + digits.substr(1, 3) + "-" + digits.substr(4, 5) + "-" +
           digits.substr(9);
}

} // namespace

// The eight field texts of each record, record after record, as the catalogue holds them.
std::vector<std::string> GenerateCatalogueStrings(int records)
{
    // The seed is fixed and the draws don't depend on the record count, so a shorter catalogue is
    // a prefix of a longer one. Adding or moving a draw changes the strings after it.
    Random random{20240501};
    std::vector<std::string> cells;
    // Widened before multiplying, so that the product isn't computed in int.
    cells.reserve(static_cast<std::size_t>(records) * 8);
    for (int r = 0; r < records; ++r) {
        std::string title = pick(random, Words);
        const int extraWords = 1 + static_cast<int>(random.next(4));
        for (int w = 0; w < extraWords; ++w)
            title += std::string(" ") + pick(random, Words);
        cells.emplace_back(pick(random, Udk));
        cells.emplace_back(pick(random, Bbk));
        cells.push_back(std::string(pick(random, Surnames)) + " " + pick(random, Initials) + " " +
                        pick(random, Initials));
        cells.push_back(title);
        cells.emplace_back(pick(random, Publishers));
        cells.push_back(std::to_string(1950 + random.next(75)));
        // About one record in ten has no extent. The + binds tighter than the conditional, so that
        // cell is wholly empty, without the suffix.
        cells.push_back(random.next(10) == 0 ? std::string() : std::to_string(32 + random.next(900)) + " с.");
        cells.push_back(isbn(random));
    }
    return cells;
}

// Writes the header and the records' cells to path and returns the seconds it took, or a
// negative number when libxlsxwriter failed.
double WriteFloorWorkbook(const std::string &path, const std::vector<std::string> &cells, bool constantMemory)
{
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook)
        return -1;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (lxw_col_t c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, c, Header[c], nullptr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Row 0 holds the header, so i = 17 lands in row 3, column 1. Rows must be written in
        // ascending order, because constant-memory mode flushes a row once a later one begins.
        worksheet_write_string(sheet, static_cast<lxw_row_t>(i / 8 + 1), static_cast<lxw_col_t>(i % 8),
                               cells[i].c_str(), nullptr);
    }
    // Closing assembles the file and frees the workbook, so the clock is read only afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace xlsx_floor

#ifndef XLSX_FLOOR_WITHOUT_MAIN
int main(int argc, char **argv)
{
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::vector<std::string> cells = xlsx_floor::GenerateCatalogueStrings(records);
    const std::string path = folder + "/xlsx_floor.xlsx";

    std::printf("records: %d (%zu strings)\n", records, cells.size() + 8);
    for (const bool constantMemory : {true, false}) {
        const double seconds = xlsx_floor::WriteFloorWorkbook(path, cells, constantMemory);
        // Runs before the check, so a partial file is removed after a failure too.
        std::remove(path.c_str());
        if (seconds < 0) {
            std::fprintf(stderr, "libxlsxwriter could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("xlsx_floor %s: %.3f s\n", constantMemory ? "constant_memory" : "default", seconds);
    }
    return 0;
}
#endif
