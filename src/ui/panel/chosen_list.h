// The chosen pictures in view under the panel: each with a small thumbnail,
// its sides and the sides it will get ("3840×2400 → 450×281", then those of
// the run's further sizes), and what the run's plan says about each of its
// outputs when it is kept, skipped or asked about; each chosen folder with
// the number of its pictures.
#pragma once

#include "engine/records/image_size.h"
#include "engine/run/run_plan.h"
#include "profiles/resize_profile.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace scalora {

// A chosen folder and the pictures counted in it (and below it).
struct ChosenFolder {
    std::string path;
    int images = 0;
};

// "3840×2400 → 450×281", or "3840×2400" when the new sides are not known.
QString sides_text(ImageSize sides, const SizeProfile& profile);

class ChosenList : public QListWidget {
    Q_OBJECT
public:
    explicit ChosenList(QWidget* parent);

    // The entries of a choice: the files first, then the folders. Files past
    // `listed` are counted in one last line. `further` are the run's sizes
    // after `profile`.
    void show_choice(const std::vector<std::string>& files, const std::vector<ChosenFolder>& folders,
                     bool with_subfolders, const SizeProfile& profile, const std::vector<SizeProfile>& further,
                     std::size_t listed);
    // A file's thumbnail and sides, once made.
    void show_thumbnail(int index, const QImage& thumbnail, ImageSize sides);
    // What the plan does with each listed file, when it is not just written.
    void show_plan(const RunPlan& plan);
    // The whole text of the entry in this row.
    QString entry_text(int row) const;

private:
    void compose(QListWidgetItem* entry);

    SizeProfile profile_;
    std::vector<SizeProfile> further_;
};

}  // namespace scalora
