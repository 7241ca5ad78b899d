/*
 * Keeps one knight's game going from its first cell to its record, telling the view what to show
 * along the way. A press becomes a cell and then a move; the move numbers the cell being left and
 * recounts the candidates, and when none is free the game is scored and the next one begins. The
 * candidates always belong to the knight's present cell, so whatever changes that cell or the
 * board must recount them before another move is judged.
 */
#include "game.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

namespace game {

Game::Game(GameView& view, records::RecordsTable& records) : view_(view), records_(records) {}

void Game::SeedFromClock() {
    // The upper half is folded into the lower, since the seed keeps just 32 bits.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    random_.seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

// A panel's fixed text and a count, put together without allocating: stmoves runs
// after every move.
void Game::SetCountText(int panel, std::string_view text, std::int32_t count) {
    char buf[64];
    // The 12 bytes held back fit the longest count, -2147483648 with its 11 characters, so
    // to_chars cannot run out of room; text beyond 52 bytes is cut.
    const std::size_t n = std::min(text.size(), sizeof buf - 12);
    std::memcpy(buf, text.data(), n);
    const auto end = std::to_chars(buf + n, buf + sizeof buf, count).ptr;
    // The view points into buf and is valid only during this call.
    view_.SetStatusText(panel, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

int Game::RandomBelow(int bound) {
    if (bound <= 1) return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(random_);
}

void Game::SetBoardSize(int n) {
    MaxCol = n - 1;
    MaxRow = n - 1;
    NewGame();
}

void Game::NewGame() {
    Busy = false;
    for (bool& ok : CandOk) ok = false;
    // The whole array is cleared, not just the current board, so a larger size chosen later finds
    // no old numbers.
    for (auto& column : Board)
        for (auto& cell : column) cell = 0;

    switch (StartMode) {
    case StartRandom:
        // The bound is MaxCol, not MaxCol + 1: the last column and row are never drawn.
        CurCol = RandomBelow(MaxCol);
        CurRow = RandomBelow(MaxRow);
        break;
    case StartCentre:
        // For 15 × 15, MaxCol is 14 and the centre is 7.
        CurCol = MaxCol / 2;
        CurRow = MaxRow / 2;
        break;
    default:
        CurCol = 0;
        CurRow = 0;
        break;
    }

    for (TCell& cell : Cand) cell = TCell{0, 0};

    view_.FitBoard(MaxCol + 1, MaxRow + 1);
    // Row comes first here, unlike in DrawCell.
    view_.SetCurrentCell(CurRow, CurCol);
    for (int col = 0; col <= MaxCol; ++col)
        for (int row = 0; row <= MaxRow; ++row) view_.DrawCell(col, row);

    MovesMade = 0;
    stmoves();
    SetCountText(1, texts_.MovesMade, MovesMade);
}

// Refills the candidates from the knight's cell and returns whether any is free. From the corner
// of an empty 5 × 5 board only (1, 2) and (2, 1) pass, so Variants is 2.
bool Game::stmoves() {
    for (int k = 0; k < 8; ++k)
        Cand[k] = TCell{CurCol + KnightOffsets[k].Col, CurRow + KnightOffsets[k].Row};

    Variants = 0;
    for (int k = 0; k < 8; ++k) {
        const TCell c = Cand[k];
        // Bounds first: Board is never read outside the current board.
        CandOk[k] = c.Col >= 0 && c.Col <= MaxCol && c.Row >= 0 && c.Row <= MaxRow && Board[c.Col][c.Row] == 0;
        if (CandOk[k]) ++Variants;
    }

    SetCountText(0, texts_.PossibleMoves, Variants);
    return Variants > 0;
}

void Game::DrawGrid1MouseDown(int x, int y) {
    if (Busy) return;
    // Set before the cell is looked up, so even a press that hits no cell blocks further ones
    // until the release or a new game.
    Busy = true;
    int col = 0;
    int row = 0;
    if (!view_.MouseToCell(x, y, col, row)) return;
    MoveTo(col, row);
}

void Game::DrawGrid1MouseUp() { Busy = false; }

bool Game::IsMove(std::int32_t col, std::int32_t row) const {
    // The grid only reports cells of the board; anything else is no move.
    if (col < 0 || col > MaxCol || row < 0 || row > MaxRow) return false;
    // The knight's own cell still holds 0 and passes this test; it is refused below because no
    // candidate equals it.
    if (Board[col][row] != 0) return false;
    for (const TCell& c : Cand)
        if (c == TCell{col, row}) return true;
    return false;
}

// Returns true even if the move ended the game, and by then GameOver has already set up the next
// one.
bool Game::MoveTo(std::int32_t col, std::int32_t row) {
    if (!IsMove(col, row)) return false;
    ++MovesMade;
    // The count is raised first, so the starting cell gets 1; the entered cell stays 0 until it is
    // left.
    Board[CurCol][CurRow] = static_cast<std::uint16_t>(MovesMade);
    const TCell vacated{CurCol, CurRow};
    CurCol = col;
    CurRow = row;
    view_.DrawCell(vacated.Col, vacated.Row);
    SetCountText(1, texts_.MovesMade, MovesMade);
    if (!stmoves()) GameOver();
    return true;
}

bool Game::BoardFull() const {
    for (int col = 0; col <= MaxCol; ++col)
        for (int row = 0; row <= MaxRow; ++row)
            if (Board[col][row] == 0 && !(col == CurCol && row == CurRow)) return false;
    return true;
}

void Game::GameOver() {
    if (BoardFull()) {
        view_.ShowMessage(texts_.BonusStart + std::to_string(MaxCol) + texts_.BonusEnd);
        // On 5 × 5 a full tour is 24 moves, and the bonus of 4 makes 28.
        MovesMade += MaxCol;
    } else {
        view_.ShowMessage(texts_.NoMove);
    }

    const int size = SizeIndex();
    view_.RefreshRecords();
    if (records::Qualifies(records_, size, MovesMade)) {
        std::string name = texts_.UnknownNameStored;
        if (auto answer = view_.InputQuery(texts_.RecordCaption, texts_.RecordPrompt, texts_.UnknownName))
            name = std::move(*answer);
        // The entry takes the last place and the sort below moves it up.
        records::PutLast(records_, size, name, static_cast<std::uint16_t>(MovesMade));
    }
    records::SortSize(records_, size);

    // SizeIndex counts from 1, ShowRecords from 0.
    view_.ShowRecords(size - 1);
    // Comes last because it zeroes MovesMade, which the record needs.
    NewGame();
}

}  // namespace game
