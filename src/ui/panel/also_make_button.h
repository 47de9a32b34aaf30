// "Also make" on the resize panel: a button whose menu ticks the sizes that
// the run makes beside the chosen one. The menu stays open while sizes are
// ticked, so several can be ticked in one go.
#pragma once

#include "ui/panel/further_choices.h"

#include <QPushButton>

#include <vector>

namespace scalora {

class AlsoMakeButton : public QPushButton {
    Q_OBJECT
public:
    explicit AlsoMakeButton(QWidget* parent);

    // One entry for each size; a size that another brings in with it is
    // shown ticked and cannot be changed here.
    void offer(const std::vector<FurtherChoice>& choices);
    bool offers_any() const;

signals:
    // The person ticked (or took the tick off) the size of this name.
    void tick_changed(const std::string& name, bool ticked);
};

}  // namespace scalora
