/*
 * Fills a button's menu with one checkable entry for each size offered and passes a person's ticks
 * on through tick_changed. The choices given to offer() decide what is shown: it writes caption,
 * tick and enabled state onto the entries anew each time, and counts the ticks in the button's
 * caption.
 */
#include "ui/panel/also_make_button.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace scalora {

namespace {

// A click on an entry ticks it and leaves the menu open.
class TickingMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // Triggering the entry directly toggles it and emits its signal, while QMenu's own handling,
    // which would close the menu, is not reached. A release elsewhere, or on a disabled entry,
    // still goes to QMenu.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QAction* entry = actionAt(event->position().toPoint());
        if (entry != nullptr && entry->isCheckable() && entry->isEnabled()) {
            entry->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
};

// A single & in a menu text marks a shortcut letter, so "A & B" is set as "A && B" to read as
// written.
QString entry_caption(const FurtherChoice& choice) {
    QString caption = QString::fromStdString(choice.name).replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!choice.brought_by.empty()) {
        caption += QStringLiteral("  (with ") +
                   QString::fromStdString(choice.brought_by).replace(QLatin1Char('&'), QStringLiteral("&&")) +
                   QLatin1Char(')');
    }
    return caption;
}

}  // namespace

AlsoMakeButton::AlsoMakeButton(QWidget* parent) : QPushButton(parent) {
    setObjectName("cmdAlsoMake");
    setMenu(new TickingMenu(this));
    menu()->setObjectName("mnuAlsoMake");
    setToolTip(QStringLiteral("Sizes made in the same run; each picture is read once"));
}

void AlsoMakeButton::offer(const std::vector<FurtherChoice>& choices) {
    // A tick offers the same sizes again: the entries are kept (one of them
    // is the one being triggered), and only made anew for other sizes.
    QList<QAction*> entries = menu()->actions();
    bool same_sizes = entries.size() == static_cast<qsizetype>(choices.size());
    for (qsizetype i = 0; same_sizes && i < entries.size(); ++i) {
        // Compared by the name kept as data, since the text has doubled ampersands and perhaps a
        // "with" ending.
        same_sizes = entries[i]->data().toString().toStdString() == choices[static_cast<std::size_t>(i)].name;
    }
    if (!same_sizes) {
        menu()->clear();
        entries.clear();
        for (const FurtherChoice& choice : choices) {
            QAction* entry = menu()->addAction(QString());
            entry->setData(QString::fromStdString(choice.name));
            entry->setCheckable(true);
            const std::string name = choice.name;
            connect(entry, &QAction::triggered, this, [this, name](bool ticked) { emit tick_changed(name, ticked); });
            entries << entry;
        }
    }
    int included = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        QAction* entry = entries[static_cast<qsizetype>(i)];
        const bool brought = !choices[i].brought_by.empty();
        entry->setText(entry_caption(choices[i]));
        // setChecked() does not emit triggered, so showing the choices never comes back as
        // tick_changed.
        entry->setChecked(brought || choices[i].ticked);
        entry->setEnabled(!brought);
        included += entry->isChecked() ? 1 : 0;
    }
    setText(included == 0 ? QStringLiteral("Also &make") : QStringLiteral("Also &make (%1)").arg(included));
}

bool AlsoMakeButton::offers_any() const { return !menu()->actions().isEmpty(); }

}  // namespace scalora
