// A GameView that shows nothing, with the board's real cell geometry, for soaks and
// benchmarks that drive the rules at full speed.
#pragma once

#include <optional>
#include <string>

#include "board_geometry.h"
#include "game.h"

struct NullView : game::GameView {
    int cols = 0, rows = 0;
    void FitBoard(int c, int r) override {
        cols = c;
        rows = r;
    }
    void SetCurrentCell(int, int) override {}
    void DrawCell(int, int) override {}
    // The board's own geometry.
    bool MouseToCell(int x, int y, int& col, int& row) const override {
        return board::CellAt(x, y, cols, rows, col, row);
    }
    void SetStatusText(int, std::string_view) override {}
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> InputQuery(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ShowRecords(int) override {}
};
