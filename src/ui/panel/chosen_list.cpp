/*
 * Keeps each row's line as separate parts in the item's data (path, sides, plan note) and joins
 * them into the text in compose(). show_choice() builds the rows and stores the profiles;
 * show_thumbnail() and show_plan() later replace one part each and compose again, in whichever
 * order they come. Both need show_choice() first, as it clears the rows and sets the profiles they
 * work with.
 */
#include "ui/panel/chosen_list.h"

#include "engine/photo/photo_options.h"
#include "engine/run/profile_job.h"
#include "ui/panel/thumbnail_maker.h"

#include <QApplication>
#include <QStringList>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>

#include <optional>

namespace scalora {

namespace {

// The line that counts the unlisted files has no path, which is how show_plan() knows to pass over
// it.
constexpr int path_role = Qt::UserRole;
constexpr int sides_role = Qt::UserRole + 1;  // the sides part of the text
constexpr int note_role = Qt::UserRole + 2;   // what the plan says, when it says more than "write"

QString times(ImageSize sides) {
    return QString::number(sides.width) + QString::fromUtf8("\u00D7") + QString::number(sides.height);
}

// The plan's word for an output that is not simply written.
QString plan_note(const PlannedOutput& target) {
    // An empty note means the output is simply written as a new file; callers leave such a note
    // out of the line.
    switch (target.action) {
        case PlannedAction::keep: return QStringLiteral("kept: the output is there");
        case PlannedAction::ask: return QStringLiteral("asked: the output is there");
        case PlannedAction::skip:
            return target.reason.empty() ? QStringLiteral("skipped")
                                         : QStringLiteral("skipped: ") + QString::fromStdString(target.reason);
        case PlannedAction::replace_existing:
        case PlannedAction::replace_input: return QStringLiteral("replaces the existing file");
        case PlannedAction::write_new: break;
    }
    return {};
}

// An empty square as wide as a thumbnail, until the thumbnail is there.
QIcon waiting_icon(int side) {
    QPixmap blank(side, side);
    blank.fill(Qt::transparent);
    QPainter painter(&blank);
    painter.setPen(QColor(0xB0, 0xB0, 0xB0));
    // The outline falls one pixel beyond the width and height given, so side - 1 keeps its right
    // and bottom edges inside the pixmap.
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(blank);
}

// The sides a picture gets in a size, or nothing when they are not known.
std::optional<ImageSize> new_sides(ImageSize sides, const SizeProfile& profile) {
    if (sides.width <= 0 || sides.height <= 0) return {};
    // The box's fit decides the sides as the run's would; the input's format does not.
    const OutputOptions options = output_options_for(profile, format_code::none, JobPurpose::single_image);
    const TargetSize target = output_size_for(sides, sizing_rules_of(profile), options);
    // Sides that the sizing rules give no result for count as unknown, and the callers then leave
    // the new sides out.
    if (target.status != SizeStatus::ok) return {};
    return target.size;
}

}  // namespace

QString sides_text(ImageSize sides, const SizeProfile& profile) {
    if (sides.width <= 0 || sides.height <= 0) return {};
    const std::optional<ImageSize> resized = new_sides(sides, profile);
    if (!resized) return times(sides);
    return times(sides) + QString::fromUtf8(" \u2192 ") + times(*resized);
}

ChosenList::ChosenList(QWidget* parent) : QListWidget(parent) {
    setObjectName("lstChosen");
    const int side = ThumbnailMaker::thumbnail_side / 2;
    setIconSize(QSize(side, side));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setTextElideMode(Qt::ElideMiddle);
}

// Files take the first rows in their given order, so a listed file's index is also its row;
// show_thumbnail() depends on that. The counting line, when there is one, stands between the files
// and the folders.
void ChosenList::show_choice(const std::vector<std::string>& files, const std::vector<ChosenFolder>& folders,
                             bool with_subfolders, const SizeProfile& profile, const std::vector<SizeProfile>& further,
                             std::size_t listed) {
    clear();
    profile_ = profile;
    further_ = further;
    const QIcon waiting = waiting_icon(iconSize().width());
    for (std::size_t i = 0; i < files.size() && i < listed; ++i) {
        // An item made with the list as its parent adds itself at the end and is owned by the
        // list, so clear() also deletes it.
        auto* entry = new QListWidgetItem(waiting, QString(), this);
        entry->setData(path_role, QString::fromStdString(files[i]));
        compose(entry);
    }
    if (files.size() > listed) {
        // The sizes are unsigned, so the subtraction relies on the test above: 250 files with 200
        // listed gives "and 50 more images".
        new QListWidgetItem(QString("and %1 more images").arg(files.size() - listed), this);
    }
    const QIcon folder_icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (const ChosenFolder& folder : folders) {
        const QString count = QString("%1 %2").arg(folder.images).arg(folder.images == 1 ? "image" : "images");
        auto* entry = new QListWidgetItem(folder_icon, QString(), this);
        entry->setData(path_role, QString::fromStdString(folder.path));
        // A folder has no sides, so its picture count takes that part of the line, as in "Holiday
        // 12 images with its subfolders".
        entry->setData(sides_role, with_subfolders ? count + " with its subfolders" : count);
        compose(entry);
    }
}

void ChosenList::show_thumbnail(int index, const QImage& thumbnail, ImageSize sides) {
    QListWidgetItem* entry = item(index);
    // A row that does not exist gives null, and the thumbnail is then dropped.
    if (entry == nullptr) return;
    if (!thumbnail.isNull()) {
        // The screen's ratio is rounded to a whole number: 1.25 gives one pixel to each unit, 1.5
        // gives two. A null thumbnail skips this and leaves the waiting square in place.
        const int side = iconSize().width() * static_cast<int>(devicePixelRatioF() + 0.5);
        QPixmap picture =
            QPixmap::fromImage(thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture.setDevicePixelRatio(devicePixelRatioF());
        entry->setIcon(QIcon(picture));
    }
    // Sides of zero or less give an empty text, which ends the loop at once and becomes "cannot be
    // read". Otherwise each further size whose sides can be worked out is added, as in "3840×2400
    // → 450×281;  Web 800×500".
    QString text = sides_text(sides, profile_);
    for (const SizeProfile& size : further_) {
        if (text.isEmpty()) break;
        if (const std::optional<ImageSize> resized = new_sides(sides, size)) {
            text += QStringLiteral(";  ") + QString::fromStdString(size.Name) + QLatin1Char(' ') + times(*resized);
        }
    }
    entry->setData(sides_role, text.isEmpty() ? QStringLiteral("cannot be read") : text);
    compose(entry);
}

void ChosenList::show_plan(const RunPlan& plan) {
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        const std::string path = entry->data(path_role).toString().toStdString();
        if (path.empty()) continue;
        // A path the plan does not know keeps the note it had.
        if (const PlannedTarget* target = plan.find(path)) {
            // The further sizes' outputs are named by their sizes.
            QStringList notes;
            if (const QString own = plan_note(*target); !own.isEmpty()) notes << own;
            // Outputs and further sizes are matched by position, so further_ must be in the order
            // the plan was made with. The second bound keeps the index inside further_ if the plan
            // holds more outputs.
            for (std::size_t i = 0; i < target->further_outputs.size() && i < further_.size(); ++i) {
                const QString note = plan_note(target->further_outputs[i]);
                if (!note.isEmpty()) notes << QString::fromStdString(further_[i].Name) + QLatin1Char(' ') + note;
            }
            // Set even when there are no notes, so that a note from an earlier plan goes away.
            entry->setData(note_role, notes.join(QStringLiteral("; ")));
            compose(entry);
        }
    }
}

QString ChosenList::entry_text(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr ? entry->text() : QString();
}

// Builds the whole line from the stored parts each time, so repeated calls never pile up text:
// "a.jpg   3840×2400 → 450×281   (kept: the output is there)".
void ChosenList::compose(QListWidgetItem* entry) {
    const QString path = entry->data(path_role).toString();
    QString text = QFileInfo(path).fileName();
    // A path that ends in a slash has no file name; the path itself is shown then.
    if (text.isEmpty()) text = path;
    const QString sides = entry->data(sides_role).toString();
    if (!sides.isEmpty()) text += "   " + sides;
    const QString note = entry->data(note_role).toString();
    if (!note.isEmpty()) text += "   (" + note + ")";
    entry->setText(text);
    entry->setToolTip(path + "\n" + text);
}

}  // namespace scalora
