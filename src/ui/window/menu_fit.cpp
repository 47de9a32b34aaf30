#include "ui/window/menu_fit.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace scalora {

namespace {

// The width of one entry with the given caption, as the bar lays it out:
// its text (without the '&' of a keyboard hint) and the style's padding.
int entry_width(const QMenuBar& bar, const QString& caption) {
    QStyleOptionMenuItem option;
    option.initFrom(&bar);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.text = caption;
    option.menuRect = bar.rect();
    const QSize text = bar.fontMetrics().size(Qt::TextShowMnemonic, caption);
    return bar.style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, &bar).width();
}

// The bar's own room around and between the entries.
struct BarRoom {
    int edges = 0;    // frame and margins at both ends
    int spacing = 0;  // before each entry
};

BarRoom bar_room(const QMenuBar& bar) {
    const QStyle* style = bar.style();
    const int frame = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, &bar);
    const int margin = style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, &bar);
    return {2 * frame + 2 * margin, style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, &bar)};
}

// The width taken by the visible entries other than `named`.
int other_entries_width(const QMenuBar& bar, const std::vector<NamedEntry>& named, const BarRoom& room) {
    int width = room.edges;
    for (QAction* action : bar.actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const bool is_named =
            std::any_of(named.begin(), named.end(), [action](const NamedEntry& n) { return n.entry == action; });
        if (!is_named) width += room.spacing + entry_width(bar, action->text());
    }
    return width;
}

// The name cut in the middle to at most `text_width` pixels; never empty,
// so the entry keeps a place on the bar.
QString shortened(const QMenuBar& bar, const QString& name, int text_width) {
    QString cut = bar.fontMetrics().elidedText(name, Qt::ElideMiddle, text_width);
    if (cut.isEmpty()) cut = QString(QChar(0x2026));
    return cut;
}

}  // namespace

QString menu_caption(const QString& name) { return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")); }

int menu_bar_needed_width(const QMenuBar& bar) {
    const BarRoom room = bar_room(bar);
    int width = room.edges;
    for (QAction* action : bar.actions()) {
        if (action->isVisible() && !action->isSeparator()) width += room.spacing + entry_width(bar, action->text());
    }
    return width;
}

bool fit_entry_captions(const QMenuBar& bar, const std::vector<NamedEntry>& entries, int bar_width) {
    std::vector<NamedEntry> shown;
    for (const NamedEntry& named : entries) {
        if (named.entry->isVisible()) shown.push_back(named);
    }
    const BarRoom room = bar_room(bar);
    const int room_for_names = bar_width - other_entries_width(bar, shown, room);

    // Every name at most `limit` pixels of text: the width that takes.
    const auto width_with_limit = [&](int limit) {
        int width = 0;
        for (const NamedEntry& named : shown) {
            width += room.spacing + entry_width(bar, menu_caption(shortened(bar, named.name, limit)));
        }
        return width;
    };
    // The widest name, rounded up: the shortening measures in fractions of a pixel.
    int longest = 0;
    const QFontMetricsF metrics(bar.font());
    for (const NamedEntry& named : shown) {
        longest = std::max(longest, static_cast<int>(std::ceil(metrics.horizontalAdvance(named.name))) + 1);
    }

    bool cut_any = false;
    int limit = longest;
    if (width_with_limit(longest) > room_for_names) {
        // The largest limit that fits; the longest names give way first.
        int low = 0;
        int high = longest;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (width_with_limit(middle) <= room_for_names) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        limit = low;
    }
    for (const NamedEntry& named : entries) {
        const QString caption = shortened(bar, named.name, limit);
        const bool cut = named.entry->isVisible() && caption != named.name;
        cut_any = cut_any || cut;
        named.entry->setText(menu_caption(cut ? caption : named.name));
        named.entry->setToolTip(cut ? named.name : QString());
        named.entry->setProperty(shortened_property, cut);
    }
    return cut_any;
}

}  // namespace scalora
