/*
 * Gives the dialog its object name and title; `Form2` starts null.
 */
#include "Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Поиск - База данных \"Томарий\""));
}
