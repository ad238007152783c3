#pragma once
// Moving every class up a year in August: "5А" becomes "6А", the last class goes to "выпуск",
// and a pupil in выпуск leaves (выбыл) once nothing of the library's is out to them. Groups
// that are no classes ("учитель", "кружок") and readers who are no pupils stay as they are.

#include "LendingIndex.h"

// The year of a class written as a number and a letter or name ("5А", "10 Б", "7"): nothing
// for a group that is no class.
std::optional<int> ClassYear(const QString &group);

// The group a pupil of `group` moves to: the next year with the same letter, "выпуск" from the
// last class (or above it); any other group unchanged.
QString PromotedGroup(const QString &group, int lastClass);

// A reader whose group or leaving changes.
struct ReaderChange {
    qint64 reader = 0;
    QString group;
    QDate left; // set when the reader leaves on this day
};

// What moving the classes up on `date` changes: each pupil's next group, and the leaving of the
// pupils in выпуск (before or by this move) who have nothing out.
std::vector<ReaderChange> PlanPromotion(const LendingIndex &index, int lastClass, const QDate &date);
