// A GameView that shows nothing, with the board's real cell geometry, for soaks and
// benchmarks that drive the rules at full speed.
#pragma once

#include <optional>
#include <string>

#include "game.h"

struct NullView : game::GameView {
    int cols = 0, rows = 0;
    void FitBoard(int c, int r) override {
        cols = c;
        rows = r;
    }
    void SetCurrentCell(int, int) override {}
    void DrawCell(int, int) override {}
    // Cells of 30 pixels with a 1-pixel line after each; the last line is outside.
    bool MouseToCell(int x, int y, int& col, int& row) const override {
        if (x < 0 || y < 0 || x >= cols * 31 - 1 || y >= rows * 31 - 1) return false;
        col = x / 31;
        row = y / 31;
        return true;
    }
    void SetStatusText(int, std::string_view) override {}
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> InputQuery(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ShowRecords(int) override {}
};
