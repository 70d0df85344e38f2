/*
 * Draws a recording again by reading its text lines in order. A line either changes the drawing
 * state (text colour, background mode, font, pen) or draws with the state that the lines before it
 * left, so their order matters. Each replay starts from the defaults, and a line that fits no
 * known form is skipped. A painted control keeps its own list of lines and replays it whole at
 * each paint event.
 */
#include "platform/qtview/Painting.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cstdio>
#include <string_view>

namespace tvx::qtview {
namespace {

// A COLORREF as the recording writes it: 0x00BBGGRR.
QColor colourOf(unsigned value) {
    // 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The state a recording sets for the calls after it.
struct DrawingState {
    QColor textColour = Qt::black;
    bool opaqueText = true;
    int fontHeight = 16;
    QPen pen{Qt::black};
    QPoint position;
};

// The forms are tried in turn, and one counts only when sscanf has read all its values; a line cut
// short therefore draws nothing.
void replayLine(QPainter& painter, DrawingState& state, std::string_view line) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    unsigned colour = 0;
    // Room for the 7 characters that %7s reads at most and the closing zero.
    char style[8] = {};
    const std::string text(line);
    if (std::sscanf(text.c_str(), "text-colour 0x%x", &colour) == 1) {
        state.textColour = colourOf(colour);
    } else if (line == "bk-mode transparent" || line == "bk-mode opaque") {
        state.opaqueText = line == "bk-mode opaque";
    } else if (std::sscanf(text.c_str(), "font %d", &h) == 1) {
        // "font -13" gives 13 pixels, "font 0" the default of 16.
        state.fontHeight = h == 0 ? 16 : std::abs(h);
    } else if (std::sscanf(text.c_str(), "pen %7s %d 0x%x", style, &w, &colour) == 3) {
        state.pen = QPen(colourOf(colour), w, std::string_view(style) == "dot" ? Qt::DotLine : Qt::SolidLine);
    } else if (std::sscanf(text.c_str(), "line %d,%d %d,%d", &x, &y, &w, &h) == 4) {
        painter.setPen(state.pen);
        painter.drawLine(x, y, w, h);
    } else if (std::sscanf(text.c_str(), "fill %d,%d %d,%d 0x%x", &x, &y, &w, &h, &colour) == 5) {
        painter.fillRect(x, y, w, h, colourOf(colour));
    } else if (std::sscanf(text.c_str(), "text %d,%d", &x, &y) == 2) {
        // The first and the last quote are taken, so that quotes inside the text stay part of it.
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open == std::string_view::npos || close <= open) {
            return;
        }
        const QString shown =
            QString::fromUtf8(line.data() + open + 1, static_cast<qsizetype>(close - open - 1));
        QFont font = painter.font();
        font.setPixelSize(state.fontHeight);
        painter.setFont(font);
        const QRect box(x, y, painter.fontMetrics().horizontalAdvance(shown), state.fontHeight);
        // The background goes first, or it would cover the text.
        if (state.opaqueText) {
            painter.fillRect(box, painter.background());
        }
        painter.setPen(state.textColour);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, shown);
    } else if (std::sscanf(text.c_str(), "icon %d,%d", &x, &y) == 2) {
        painter.drawPixmap(x, y, QApplication::style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    }
}

} // namespace

void ReplayDrawing(QPainter& painter, const std::vector<std::string>& drawing) {
    DrawingState state;
    for (const std::string& line : drawing) {
        replayLine(painter, state, line);
    }
}

void PaintedControl::SetDrawing(std::vector<std::string> drawing) {
    // An unchanged recording asks for no repaint.
    if (drawing != m_drawing) {
        m_drawing = std::move(drawing);
        update();
    }
}

void PaintedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ReplayDrawing(painter, m_drawing);
}

} // namespace tvx::qtview
