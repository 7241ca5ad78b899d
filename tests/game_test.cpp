// The rules of the game, checked through what they tell the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "game.h"
#include "knight_paths.h"
#include "recording_view.h"

using game::Game;
using game::TCell;

namespace {

struct GameFixture : ::testing::Test {
    RecordingView view;
    records::RecordsTable table = records::FreshTable();
    Game g{view, table};

    void Start(int n, int rule, unsigned seed = 1) {
        g.Seed(seed);
        g.SetStartMode(rule);
        g.SetBoardSize(n);
        view.events.clear();
    }
    // A press and release of the centre of a cell, as the grid would deliver them.
    void Click(int col, int row) {
        g.DrawGrid1MouseDown(31 * col + 15, 31 * row + 15);
        g.DrawGrid1MouseUp();
    }
    void Play(const std::vector<TCell>& path) {
        for (std::size_t i = 1; i < path.size(); ++i) Click(path[i].Col, path[i].Row);
    }
    // Moves greedily along the first possible candidate until the game ends.
    void PlayFirstCandidates() {
        const int before = static_cast<int>(view.recordPages.size());
        while (static_cast<int>(view.recordPages.size()) == before) {
            int k = 0;
            while (!g.CandOk[k]) ++k;
            Click(g.Cand[k].Col, g.Cand[k].Row);
        }
    }
};

}  // namespace

// The screen must see the board refitted, the cursor on the knight and every
// cell drawn column by column before the counts appear.
TEST_F(GameFixture, NewGameTellsTheScreenInOrder) {
    Start(5, game::StartCorner);
    g.NewGame();
    std::vector<std::string> expected{"fit 5 5", "current row 0 col 0"};
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) expected.push_back("draw " + std::to_string(c) + " " + std::to_string(r));
    expected.push_back("status 0 Возможно вариантов 2");
    expected.push_back("status 1 Сделано движений 0");
    EXPECT_EQ(view.events, expected);
    EXPECT_EQ(g.MovesMade, 0);
    EXPECT_FALSE(g.Busy);
}

// Numbers left by a larger board must never show through on a smaller one.
TEST_F(GameFixture, NewGameClearsTheWholeArray) {
    Start(15, game::StartCentre);
    g.Board[20][20] = 9;
    g.Board[14][3] = 3;
    g.Busy = true;
    g.SetBoardSize(5);
    for (auto& column : g.Board)
        for (auto v : column) ASSERT_EQ(v, 0);
    EXPECT_FALSE(g.Busy);
}

// The random rule's bound is MaxCol, so the last column and row are never drawn.
TEST_F(GameFixture, RandomStartNeverUsesLastColumnOrRow) {
    for (int n : {5, 7, 9, 11, 13, 15}) {
        Start(n, game::StartRandom, 12345u + n);
        std::set<int> cols, rows;
        for (int i = 0; i < 3000; ++i) {
            g.NewGame();
            cols.insert(g.CurCol);
            rows.insert(g.CurRow);
        }
        EXPECT_EQ(*cols.begin(), 0) << n;
        EXPECT_EQ(*cols.rbegin(), n - 2) << n;
        EXPECT_EQ(static_cast<int>(cols.size()), n - 1) << n;
        EXPECT_EQ(*rows.begin(), 0) << n;
        EXPECT_EQ(*rows.rbegin(), n - 2) << n;
        EXPECT_EQ(static_cast<int>(rows.size()), n - 1) << n;
    }
}

TEST_F(GameFixture, FixedStartRules) {
    struct Case { int n, rule; TCell start; } cases[] = {
        {5, game::StartCentre, {2, 2}}, {15, game::StartCentre, {7, 7}},
        {5, game::StartCorner, {0, 0}}, {11, game::StartCorner, {0, 0}},
    };
    for (auto c : cases) {
        Start(c.n, c.rule);
        EXPECT_EQ((TCell{g.CurCol, g.CurRow}), c.start) << c.n << " rule " << c.rule;
        EXPECT_EQ(g.MaxCol, c.n - 1);
        EXPECT_EQ(g.MaxRow, c.n - 1);
    }
}

// A start rule chosen mid-game applies only from the next new game.
TEST_F(GameFixture, StartRuleChangeWaitsForNextGame) {
    Start(5, game::StartCorner);
    Click(1, 2);
    g.SetStartMode(game::StartCentre);
    EXPECT_EQ(g.MovesMade, 1);
    EXPECT_EQ((TCell{g.CurCol, g.CurRow}), (TCell{1, 2}));
    g.NewGame();
    EXPECT_EQ((TCell{g.CurCol, g.CurRow}), (TCell{2, 2}));
}

TEST_F(GameFixture, CandidatesInFixedOrderAndCount) {
    Start(5, game::StartCentre);
    const TCell expected[8] = {{0, 3}, {0, 1}, {1, 0}, {1, 4}, {3, 4}, {3, 0}, {4, 1}, {4, 3}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(g.Cand[k], expected[k]) << k;
        EXPECT_TRUE(g.CandOk[k]) << k;
    }
    EXPECT_EQ(g.Variants, 8);

    Start(5, game::StartCorner);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g.CandOk[k], k == 4 || k == 7) << k;
    EXPECT_EQ(g.Variants, 2);
    EXPECT_EQ(view.panel[0], "Возможно вариантов 2");

    // A numbered cell is no candidate; with none left the answer is no.
    g.Board[1][2] = 5;
    EXPECT_TRUE(g.stmoves());
    EXPECT_EQ(g.Variants, 1);
    g.Board[2][1] = 6;
    EXPECT_FALSE(g.stmoves());
    EXPECT_EQ(view.panel[0], "Возможно вариантов 0");
}

// Candidates off the board hold 0 in the array but are never possible.
TEST_F(GameFixture, OffBoardCellsAreNeverCandidates) {
    Start(5, game::StartCorner);
    g.CurCol = 4;
    g.CurRow = 4;
    EXPECT_TRUE(g.stmoves());
    EXPECT_EQ(g.Variants, 2);  // (2, 3) and (3, 2); the six others lie off the board
}

TEST_F(GameFixture, PressesThatAreNoMove) {
    Start(5, game::StartCorner);
    Click(1, 2);  // (0,0) -> (1,2)
    view.events.clear();
    const struct { int col, row; const char* why; } presses[] = {
        {1, 2, "the knight's own cell"},
        {0, 0, "a numbered cell a knight's move away"},
        {2, 2, "a free cell that is no knight's move away"},
        {4, 4, "a far corner"},
    };
    for (auto p : presses) {
        Click(p.col, p.row);
        EXPECT_EQ(g.MovesMade, 1) << p.why;
        EXPECT_EQ((TCell{g.CurCol, g.CurRow}), (TCell{1, 2})) << p.why;
    }
    EXPECT_TRUE(view.events.empty());
}

TEST_F(GameFixture, AMoveNumbersTheVacatedCellAndRedrawsIt) {
    Start(5, game::StartCorner);
    g.DrawGrid1MouseDown(31 * 2 + 3, 31 * 1 + 29);  // near a cell's edge still counts
    EXPECT_EQ(g.Board[0][0], 1);
    EXPECT_EQ(g.Board[2][1], 0);
    EXPECT_EQ((TCell{g.CurCol, g.CurRow}), (TCell{2, 1}));
    const std::vector<std::string> expected{"draw 0 0", "status 1 Сделано движений 1",
                                            "status 0 Возможно вариантов 5"};
    EXPECT_EQ(view.events, expected);
}

// Until a release reaches the board, no second press is taken, even after an
// ignored one; a press beside the cells still holds the board busy.
TEST_F(GameFixture, BusyUntilRelease) {
    Start(5, game::StartCorner);
    g.DrawGrid1MouseDown(31 * 3 + 5, 31 * 3 + 5);  // no move, but now busy
    g.DrawGrid1MouseDown(31 * 1 + 5, 31 * 2 + 5);
    EXPECT_EQ(g.MovesMade, 0);
    g.DrawGrid1MouseUp();

    g.DrawGrid1MouseDown(31 * 1 + 5, 31 * 2 + 5);
    g.DrawGrid1MouseDown(31 * 3 + 5, 31 * 3 + 5);  // (1,2) -> (3,3) would be legal
    EXPECT_EQ(g.MovesMade, 1);
    g.DrawGrid1MouseUp();

    g.DrawGrid1MouseDown(-1, 500);  // no cell under it
    g.DrawGrid1MouseDown(31 * 3 + 5, 31 * 3 + 5);
    EXPECT_EQ(g.MovesMade, 1);
    g.DrawGrid1MouseUp();
    Click(3, 3);
    EXPECT_EQ(g.MovesMade, 2);
}

// After k moves the cells left hold 1..k, each a knight's move from the next.
TEST_F(GameFixture, NumbersFollowThePath) {
    Start(7, game::StartCorner);
    const auto tour = FindTour(7, {0, 0});
    ASSERT_EQ(tour.size(), 49u);
    const std::vector<TCell> part(tour.begin(), tour.begin() + 20);
    Play(part);
    EXPECT_EQ(g.MovesMade, 19);
    for (int i = 0; i + 1 < 20; ++i) EXPECT_EQ(g.Board[part[i].Col][part[i].Row], i + 1);
    EXPECT_EQ(g.Board[g.CurCol][g.CurRow], 0);
}

struct TourCase {
    int n;
    TCell start;
    int rule;
    int score;
};

class CompleteTour : public GameFixture, public ::testing::WithParamInterface<TourCase> {};

// A full board earns N - 1 on top of the moves, announced before the name prompt.
TEST_P(CompleteTour, ScoresTheBonus) {
    const TourCase c = GetParam();
    Start(c.n, c.rule);
    ASSERT_EQ((TCell{g.CurCol, g.CurRow}), c.start);
    const auto tour = FindTour(c.n, c.start);
    ASSERT_EQ(static_cast<int>(tour.size()), c.n * c.n);
    view.answers.push_back(std::string("Tester"));
    Play(tour);

    const std::string bonus = "Вы заняли все поле! Бонус +" + std::to_string(c.n - 1) + " движений!";
    ASSERT_EQ(view.messages, std::vector<std::string>{bonus});
    // Both panels hold the final counts when the message shows.
    EXPECT_EQ(view.panelsAtMessage[0],
              "Возможно вариантов 0|Сделано движений " + std::to_string(c.n * c.n - 1));
    const int s = (c.n - 5) / 2 + 1;
    EXPECT_EQ(table.At(s, 1).Moves(), c.score);
    EXPECT_EQ(table.At(s, 1).NameBytes(), "Tester");
    EXPECT_EQ(view.recordPages, std::vector<int>{s - 1});
    // The next game of the same size is running.
    EXPECT_EQ(g.MovesMade, 0);
    EXPECT_EQ(g.MaxCol, c.n - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompleteTour,
                         ::testing::Values(TourCase{5, {0, 0}, game::StartCorner, 28},
                                           TourCase{15, {7, 7}, game::StartCentre, 238},
                                           TourCase{15, {0, 0}, game::StartCorner, 238}));

TEST_F(GameFixture, StuckGameEndsWithoutBonus) {
    Start(11, game::StartCorner);
    view.answers.push_back(std::nullopt);  // Cancel
    PlayFirstCandidates();
    ASSERT_EQ(view.messages, std::vector<std::string>{"Вам некуда больше двинуться!"});
    const auto& best = table.At(4, 1);
    EXPECT_GT(best.Moves(), 0);
    EXPECT_LT(best.Moves(), 120);
    EXPECT_EQ(best.NameBytes(), game::UnknownNameCp1251);
    EXPECT_EQ(view.recordPages, std::vector<int>{3});  // "11 x 11"
    const auto input = std::find_if(view.events.begin(), view.events.end(),
                                    [](auto& e) { return e.rfind("input ", 0) == 0; });
    ASSERT_NE(input, view.events.end());
    EXPECT_EQ(*input, "input Вы попали в рекорды!|Ваше имя:|Неизвестный");
}

// Play a game whose score is known in advance, against a prepared table.
struct Qualifying : GameFixture {
    int score = 0;
    void SetUp() override {
        // Find the greedy game's score once, then replay it on a fresh table.
        Start(5, game::StartCorner);
        view.answers.push_back(std::string("probe"));
        PlayFirstCandidates();
        score = table.At(1, 1).Moves();
        table = records::FreshTable();
        view = RecordingView{};
        Start(5, game::StartCorner);
    }
};

TEST_F(Qualifying, OnlyStrictlyBeatingTheTenthQualifies) {
    for (int k = 1; k <= 10; ++k) table.At(1, k).SetMoves(static_cast<uint16_t>(score));
    PlayFirstCandidates();
    EXPECT_TRUE(std::none_of(view.events.begin(), view.events.end(),
                             [](auto& e) { return e.rfind("input", 0) == 0; }));
    EXPECT_EQ(view.recordPages.size(), 1u);  // shown all the same
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(table.At(1, k).NameBytes(), records::DefaultName);
}

// A tenth entry with its top bit set is a large unsigned number nobody beats.
TEST_F(Qualifying, TopBitCountsUnsigned) {
    table.At(1, 10).SetMoves(0x8000);
    PlayFirstCandidates();
    EXPECT_EQ(table.At(1, 1).Moves(), 0x8000);  // sorted to the top
    for (int k = 2; k <= 10; ++k) EXPECT_EQ(table.At(1, k).Moves(), 0);
}

// Only the tenth is compared; the sort afterwards orders the whole table.
TEST_F(Qualifying, OutOfOrderTableComparesTheTenthThenSorts) {
    const uint16_t loaded[10] = {1, 500, 3, 0, 7, 2, 9, 4, 6, static_cast<uint16_t>(score)};
    for (int k = 1; k <= 10; ++k) table.At(1, k).SetMoves(loaded[k - 1]);
    PlayFirstCandidates();
    std::vector<int> got;
    for (int k = 1; k <= 10; ++k) got.push_back(table.At(1, k).Moves());
    std::vector<int> want(loaded, loaded + 10);
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(got, want);
}

// The new entry goes below older equal scores; the long name is cut to 30 bytes
// and the rest of the field and the gap keep their bytes.
TEST_F(Qualifying, NewEntryStoredAndSorted) {
    table.At(1, 3).SetMoves(static_cast<uint16_t>(score));
    table.At(1, 3).SetName("older");
    auto& tenth = table.At(1, 10);
    std::memset(tenth.Name, 'z', sizeof tenth.Name);
    tenth.Gap = 0x77;
    view.answers.push_back(std::string(40, 'N'));
    PlayFirstCandidates();
    EXPECT_EQ(table.At(1, 1).NameBytes(), "older");
    const auto& added = table.At(1, 2);
    EXPECT_EQ(added.Moves(), score);
    EXPECT_EQ(added.NameLen, 30);
    EXPECT_EQ(added.NameBytes(), std::string(30, 'N'));
    EXPECT_EQ(added.Gap, 0x77);
}

TEST_F(Qualifying, ShortNameKeepsTrailingBytesAndEmptyNameIsTaken) {
    auto& tenth = table.At(1, 10);
    std::memset(tenth.Name, 'z', sizeof tenth.Name);
    view.answers.push_back(std::string());
    PlayFirstCandidates();
    const auto& added = table.At(1, 1);
    EXPECT_EQ(added.NameLen, 0);
    EXPECT_EQ(added.Name[0], 'z');
    EXPECT_EQ(added.Moves(), score);
}
