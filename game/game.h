// The rules of the knight's game: state, new game, move generation, moves and
// the end of a game. Plain C++; the screen is reached only through GameView.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "game_view.h"
#include "records_table.h"

namespace game {

struct TCell {
    std::int32_t Col = 0;
    std::int32_t Row = 0;
    bool operator==(const TCell&) const = default;
};

inline constexpr int BoardArraySize = 21;

// The knight's eight moves, in the order the candidates are always built.
inline constexpr TCell KnightOffsets[8] = {
    {-2, +1}, {-2, -1}, {-1, -2}, {-1, +2}, {+1, +2}, {+1, -2}, {+2, -1}, {+2, +1},
};

inline constexpr const char* PossibleMovesText = "Возможно вариантов ";
inline constexpr const char* MovesMadeText = "Сделано движений ";
inline constexpr const char* BonusTextStart = "Вы заняли все поле! Бонус +";
inline constexpr const char* BonusTextEnd = " движений!";
inline constexpr const char* NoMoveText = "Вам некуда больше двинуться!";
inline constexpr const char* RecordCaption = "Вы попали в рекорды!";
inline constexpr const char* RecordPrompt = "Ваше имя:";
inline constexpr const char* UnknownName = "Неизвестный";
// The same name in Windows-1251, for when the prompt is cancelled.
inline constexpr const char* UnknownNameCp1251 = "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9";

// What the rules write on the screen: Russian, unless the window gives them the
// player's language. The bonus message is BonusStart, the bonus, BonusEnd.
struct Texts {
    std::string PossibleMoves = PossibleMovesText;
    std::string MovesMade = MovesMadeText;
    std::string BonusStart = BonusTextStart;
    std::string BonusEnd = BonusTextEnd;
    std::string NoMove = NoMoveText;
    std::string RecordCaption = game::RecordCaption;
    std::string RecordPrompt = game::RecordPrompt;
    std::string UnknownName = game::UnknownName;
    // What a cancelled prompt stores, in Windows-1251.
    std::string UnknownNameStored = UnknownNameCp1251;
};

enum StartRule : std::int32_t { StartRandom = 0, StartCentre = 1, StartCorner = 2 };

class Game {
public:
    Game(GameView& view, records::RecordsTable& records);

    // State. Board is [column][row]; 0 = not yet left, n = left with move n.
    std::int32_t MaxCol = 0;
    std::int32_t MaxRow = 0;
    std::int32_t StartMode = StartRandom;
    std::int32_t CurCol = 0;
    std::int32_t CurRow = 0;
    std::int32_t MovesMade = 0;
    std::int32_t Variants = 0;
    std::uint16_t Board[BoardArraySize][BoardArraySize] = {};
    TCell Cand[8] = {};
    bool CandOk[8] = {};
    bool Busy = false;

    void SeedFromClock();
    void Seed(std::uint32_t seed) { random_.seed(seed); }

    // Board size N (5, 7 … 15): sets MaxCol and MaxRow and starts a new game.
    void SetBoardSize(int n);
    // 0 random, 1 centre, 2 corner; applies from the next new game.
    void SetStartMode(std::int32_t mode) { StartMode = mode; }
    void SetTexts(Texts texts) { texts_ = std::move(texts); }

    void NewGame();
    bool stmoves();

    // A press of any button at (x, y) of the board grid, and a release reaching it.
    void DrawGrid1MouseDown(int x, int y);
    void DrawGrid1MouseUp();
    // The move on a cell; returns whether the knight moved.
    bool MoveTo(std::int32_t col, std::int32_t row);
    // Whether the knight can jump to a cell now: a free cell of the board a knight's move away.
    bool IsMove(std::int32_t col, std::int32_t row) const;

    void GameOver();

    // 1 for 5 × 5 … 6 for 15 × 15.
    int SizeIndex() const { return (MaxCol + 1 - 5) / 2 + 1; }
    bool BoardFull() const;

private:
    GameView& view_;
    records::RecordsTable& records_;
    std::mt19937 random_;
    Texts texts_;

    int RandomBelow(int bound);  // uniform in [0, bound - 1]
    void SetCountText(int panel, std::string_view text, std::int32_t count);
};

}  // namespace game
