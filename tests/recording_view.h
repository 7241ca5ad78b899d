// A GameView that writes down everything the rules tell the screen and answers
// the name prompt from a queue.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "game.h"

struct RecordingView : game::GameView {
    std::vector<std::string> events;
    std::string panel[2];
    int cols = 0, rows = 0;
    // Each prompt takes the front answer; an empty queue answers Cancel.
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> messages;
    std::vector<int> recordPages;
    // What the board looked like when the end-of-game message came up.
    std::vector<std::string> panelsAtMessage;

    void FitBoard(int c, int r) override {
        cols = c;
        rows = r;
        events.push_back("fit " + std::to_string(c) + " " + std::to_string(r));
    }
    void SetCurrentCell(int row, int col) override {
        events.push_back("current row " + std::to_string(row) + " col " + std::to_string(col));
    }
    void DrawCell(int col, int row) override {
        events.push_back("draw " + std::to_string(col) + " " + std::to_string(row));
    }
    bool MouseToCell(int x, int y, int& col, int& row) const override {
        return board::CellAt(x, y, cols, rows, col, row);
    }
    void SetStatusText(int p, std::string_view view) override {
        const std::string text(view);
        panel[p] = text;
        events.push_back("status " + std::to_string(p) + " " + text);
    }
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        panelsAtMessage.push_back(panel[0] + "|" + panel[1]);
        events.push_back("message " + text);
    }
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override {
        events.push_back("input " + caption + "|" + prompt + "|" + initial);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowRecords(int page) override {
        recordPages.push_back(page);
        events.push_back("records " + std::to_string(page));
    }
};
