#pragma once
// The catalogue card of ГОСТ 7.51-98: the card of ГОСТ 21550 (125 × 75 mm) with the margins the
// standard gives (top 10–15 mm, left 17–20 mm, right 5 mm), and the A4 sheet of four cards that
// an office printer takes. All lengths in millimetres.

namespace CardGeometry {

inline constexpr double kWidth = 125.0;
inline constexpr double kHeight = 75.0;
inline constexpr double kTop = 12.0;       // the first line's top
inline constexpr double kFirstLine = 18.0; // первая вертикаль: the heading, and lines that go on
inline constexpr double kIndent = 24.0;    // вторая вертикаль: where each paragraph begins
inline constexpr double kRight = 5.0;      // the text ends this far from the right edge
// Kept clear at the foot: the card's rod hole is punched 5–8 mm above the lower edge.
inline constexpr double kBottom = 10.0;
// The upper left corner, left of the first vertical line, holds the shelf index and the author mark.
inline constexpr double kCornerLeft = 3.0;
inline constexpr double kCornerRight = 16.5;

// The A4 sheet, landscape, holds two rows of two cards, placed edge to edge in its middle so
// that one cut between them serves both; the cut marks stand outside the cards.
inline constexpr double kSheetWidth = 297.0;
inline constexpr double kSheetHeight = 210.0;
inline constexpr int kSheetColumns = 2;
inline constexpr int kSheetRows = 2;
inline constexpr double kSheetLeft = (kSheetWidth - kSheetColumns * kWidth) / 2;
inline constexpr double kSheetTop = (kSheetHeight - kSheetRows * kHeight) / 2;
inline constexpr double kCutMarkLength = 6.0;
inline constexpr double kCutMarkGap = 2.0; // between a mark and the card's corner

} // namespace CardGeometry
