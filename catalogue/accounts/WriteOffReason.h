#pragma once
// Why a copy leaves the fund: the five reasons of a school library's acts, each with the word the
// tool takes and the full name an act and the КСУ print.

#include <QString>
#include <optional>

enum class WriteOffReason { Obsolete, Lost, WornOut, Defective, OffProfile };

inline constexpr WriteOffReason kWriteOffReasons[] = {WriteOffReason::Obsolete, WriteOffReason::Lost,
                                                      WriteOffReason::WornOut, WriteOffReason::Defective,
                                                      WriteOffReason::OffProfile};

// "устарелость", "утрата", "ветхость", "дефектность", "непрофильность".
QString ReasonWord(WriteOffReason reason);
// "устарелость по содержанию", "утрата", …
QString ReasonName(WriteOffReason reason);
// The reason a word names (the tool's word or the full name, in any letter case); nothing for
// another word.
std::optional<WriteOffReason> ReasonFromWord(const QString &word);
// "устарелость, утрата, ветхость, дефектность, непрофильность", for a refusal.
QString ReasonWordList();
