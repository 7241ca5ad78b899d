// The board's geometry as each of its users sees it: the pixels the grid paints, the
// cell a press lands on, the cell a screen reader names and its extents. Every pixel of
// every border line, cell and line between cells, at every board size, against the
// layout written out here by hand: border 2, cells of 30 pixels, a 1-pixel line between
// two cells that belongs to the cell before it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "board_grid.h"

namespace {

const int Sizes[] = {5, 7, 9, 11, 13, 15};

enum class Kind { Border, Cell, Line };
struct Expected {
    Kind kind;
    int cell;  // the cell a press there lands on, -1 for the border
};

// Widget pixel `x` along an axis of `n` cells.
Expected Layout(int x, int n) {
    if (x < 2 || x >= 2 + 31 * n - 1) return {Kind::Border, -1};
    const int c = (x - 2) / 31;
    return {(x - 2) % 31 == 30 ? Kind::Line : Kind::Cell, c};
}

// Each cell painted in a colour of its own, so that a pixel tells which cell drew it.
QRgb CellColour(int col, int row) { return qRgb(10 + col * 15, 10 + row * 15, 77); }

struct Board {
    BoardGrid grid;
    std::optional<QPoint> pressed;
    explicit Board(int n) {
        grid.setGridSize(n, n);
        // The current cell's dotted frame stays in the middle, off the rows and columns scanned.
        grid.setCurrentRow(n / 2);
        grid.setCurrentCol(n / 2);
        grid.onDrawCell = [](QPainter& p, int col, int row, const QRect& rect) {
            p.fillRect(rect, QColor(CellColour(col, row)));
        };
        grid.onMouseDown = [this](Qt::MouseButton, int x, int y) {
            int col = -1, row = -1;
            pressed = grid.mouseToCell(x, y, col, row) ? std::optional<QPoint>(QPoint(col, row)) : std::nullopt;
        };
        grid.show();
    }
    std::optional<QPoint> PressAt(int x, int y) {
        pressed.reset();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), grid.mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        return pressed;
    }
};

}  // namespace

TEST(BoardGeometry, SizeOfTheWidget) {
    for (int n : Sizes) {
        BoardGrid grid;
        grid.setGridSize(n, n);
        EXPECT_EQ(grid.size(), QSize(31 * n + 3, 31 * n + 3)) << n;
    }
}

// Painted: grey lines and the border where the layout has them, and each cell's own
// colour on exactly its 30 pixels, across a row through the cells and down a column.
TEST(BoardGeometry, PaintedPixelsFollowTheLayout) {
    for (int n : Sizes) {
        SCOPED_TRACE(n);
        Board b(n);
        const QImage shot = b.grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.width(), 31 * n + 3);
        for (int along = 0; along < shot.width(); ++along) {
            for (int across : {2, 2 + 15, 2 + 31 * (n - 1) + 29}) {  // the first cell's edge, a middle, the last's edge
                const Expected e = Layout(along, n);
                const Expected a = Layout(across, n);
                for (const auto& [x, y, col, row] : {std::tuple{along, across, e.cell, a.cell},
                                                     std::tuple{across, along, a.cell, e.cell}}) {
                    const QRgb pixel = shot.pixel(x, y);
                    if (e.kind == Kind::Cell)
                        EXPECT_EQ(pixel, CellColour(col, row)) << "pixel " << x << "," << y;
                    else if (e.kind == Kind::Line)
                        EXPECT_EQ(pixel, qRgb(192, 192, 192)) << "line pixel " << x << "," << y;
                    else
                        EXPECT_FALSE(qBlue(pixel) == 77 && qRed(pixel) >= 10) << "border pixel " << x << "," << y;
                }
            }
        }
    }
}

// Pressed: a press on any cell pixel or on the line after it lands on that cell; on the
// border, on none.
TEST(BoardGeometry, PressesFollowTheLayout) {
    for (int n : Sizes) {
        SCOPED_TRACE(n);
        Board b(n);
        const int middle = 2 + 31 * (n / 2) + 15;
        for (int x = -1; x <= 31 * n + 3; ++x) {
            const Expected e = Layout(x, n);
            const std::optional<QPoint> across = b.PressAt(x, middle), down = b.PressAt(middle, x);
            if (e.cell < 0) {
                EXPECT_FALSE(across) << "x " << x;
                EXPECT_FALSE(down) << "y " << x;
            } else {
                EXPECT_EQ(across, QPoint(e.cell, n / 2)) << "x " << x;
                EXPECT_EQ(down, QPoint(n / 2, e.cell)) << "y " << x;
            }
        }
    }
}

// A screen reader's cells: the table's cell at (row, column) is that cell, named by its
// column and row, with the cell's 30 × 30 pixels as its extents, and the child under a
// point is the one a press there would move to.
TEST(BoardGeometry, ScreenReaderCellsFollowTheLayout) {
    for (int n : {5, 15}) {
        SCOPED_TRACE(n);
        Board b(n);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&b.grid);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
        ASSERT_EQ(table->childCount(), n * n);
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                QAccessibleInterface* cell = table->tableInterface()->cellAt(row, col);
                ASSERT_NE(cell, nullptr);
                EXPECT_TRUE(cell->text(QAccessible::Name)
                                .startsWith(QStringLiteral("Столбец %1, строка %2:").arg(col + 1).arg(row + 1)))
                    << cell->text(QAccessible::Name).toStdString();
                const QRect extents(b.grid.mapToGlobal(QPoint(2 + 31 * col, 2 + 31 * row)), QSize(30, 30));
                EXPECT_EQ(cell->rect(), extents) << col << "," << row;
                EXPECT_EQ(table->indexOfChild(cell), row * n + col);
                EXPECT_EQ(table->child(row * n + col)->text(QAccessible::Name), cell->text(QAccessible::Name));
                const QPoint lastPixel = extents.bottomRight() + QPoint(col + 1 < n, row + 1 < n);  // the lines too
                for (const QPoint at : {extents.topLeft(), lastPixel}) {
                    QAccessibleInterface* under = table->childAt(at.x(), at.y());
                    ASSERT_NE(under, nullptr) << at.x() << "," << at.y();
                    EXPECT_EQ(under->text(QAccessible::Name), cell->text(QAccessible::Name));
                }
            }
        }
        const QPoint border = b.grid.mapToGlobal(QPoint(1, 1));
        EXPECT_EQ(table->childAt(border.x(), border.y()), nullptr);
    }
}

// At a fractional device pixel ratio (a Wayland output at 1.5 under Qt 6.8) the board is
// laid out in device pixels: a border of two 1-pixel rings, 45-pixel cells and 1-pixel
// lines, every one the same, and the rest of the widget its background. A press lands on
// the cell drawn under it, and a screen reader's cell lies on it.
TEST(BoardGeometry, DevicePixelsAtAFractionalRatio) {
    const double ratio = 1.5;
    // Device pixel `x` along an axis of `n` cells.
    auto layout = [](int x, int n) -> Expected {
        if (x < 2 || x >= 2 + 46 * n - 1) return {Kind::Border, -1};
        return {(x - 2) % 46 == 45 ? Kind::Line : Kind::Cell, (x - 2) / 46};
    };
    for (int n : {5, 15}) {
        SCOPED_TRACE(n);
        Board b(n);
        const int side = static_cast<int>(std::ceil((31 * n + 3) * ratio));
        QImage shot(side, side, QImage::Format_RGB32);
        shot.fill(Qt::black);
        shot.setDevicePixelRatio(ratio);
        b.grid.render(&shot);
        const int middle = 2 + 46 + 22;  // across the second cells, off the current cell's frame
        for (int along = 0; along < side; ++along) {
            const Expected e = layout(along, n), m = layout(middle, n);
            for (const auto& [x, y, col, row] : {std::tuple{along, middle, e.cell, m.cell},
                                                 std::tuple{middle, along, m.cell, e.cell}}) {
                const QRgb pixel = shot.pixel(x, y);
                if (e.kind == Kind::Cell) {
                    EXPECT_EQ(pixel, CellColour(col, row)) << "pixel " << x << "," << y;
                } else if (e.kind == Kind::Line) {
                    EXPECT_EQ(pixel, qRgb(192, 192, 192)) << "line pixel " << x << "," << y;
                }
            }
        }
        const QRgb background = b.grid.palette().color(QPalette::Window).rgb();
        for (const auto& [x, ring] : {std::pair{0, qRgb(128, 128, 128)}, std::pair{1, qRgb(64, 64, 64)},
                                      std::pair{46 * n + 1, qRgb(192, 192, 192)}, std::pair{46 * n + 2, qRgb(255, 255, 255)},
                                      std::pair{46 * n + 3, background}, std::pair{side - 1, background}}) {
            EXPECT_EQ(shot.pixel(x, middle), ring) << "across at " << x;
            EXPECT_EQ(shot.pixel(middle, x), ring) << "down at " << x;
        }
        // Presses come in whole logical pixels: each lands on the cell drawn at its device pixel.
        for (int x = 0; x < 31 * n + 3; ++x) {
            const Expected e = layout(static_cast<int>(x * ratio), n);
            const std::optional<QPoint> pressed = b.PressAt(x, static_cast<int>(middle / ratio));
            if (e.cell < 0) {
                EXPECT_FALSE(pressed) << "x " << x;
            } else {
                EXPECT_EQ(pressed, QPoint(e.cell, 1)) << "x " << x;
            }
        }
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&b.grid);
        ASSERT_NE(table, nullptr);
        for (int c = 0; c < n; ++c) {
            const QRect extents = table->tableInterface()->cellAt(c, c)->rect().translated(-b.grid.mapToGlobal(QPoint(0, 0)));
            EXPECT_LE(std::abs(extents.left() * ratio - (2 + 46 * c)), 1) << c;
            EXPECT_LE(std::abs((extents.right() + 1) * ratio - (2 + 46 * c + 45)), 1) << c;
            EXPECT_EQ(extents.top(), extents.left());
            EXPECT_EQ(extents.height(), extents.width());
        }
    }
}
