// What the window tests share: a program over its own temporary folders,
// answers to the modal dialogs that come up, and finders for menu entries.
#pragma once

#include "support/temp_folder.h"
#include "startup/program_start.h"
#include "ui/window/main_window.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace scalora::testing {

// The main window as the program shows it, with a program folder, a data
// folder holding the settings file, and a folder for the test's images.
class WindowProgram {
public:
    // Without a settings text the default settings file is written.
    explicit WindowProgram(std::optional<std::string> settings_text = {}, bool first_run = false);

    TempFolder folder;
    std::filesystem::path program_folder;
    std::filesystem::path data_folder;
    std::filesystem::path images;  // where "Browse" points
    ProgramStart start;
    std::unique_ptr<MainWindow> window;

    Core& core() { return window->core(); }
    std::string setting(const std::string& section, const std::string& key) const;

    template <typename T>
    T* find(const char* object_name) const {
        return window->findChild<T*>(QString::fromUtf8(object_name));
    }
    QLabel* label(const char* object_name) const;
    QPushButton* button(const char* object_name) const;
};

// A modal dialog as it was when it came up.
struct SeenModal {
    QString object_name;
    QString title;
    QString text;  // a message box's text, or the replace question
};

// Answers modal dialogs in the order they come up, one handler each. A
// dialog that comes when no handler is left is recorded as unexpected and
// closed, so that a test never hangs on it. A dialog that is hidden and
// shown again (the Custom Sizes list) is answered again.
class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QWidget* dialog)>;

    ModalAnswers();
    ModalAnswers& then(Answer answer);

    std::vector<SeenModal> seen;
    std::vector<SeenModal> unexpected;
    std::size_t pending() const { return answers_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();

    QTimer timer_;
    std::deque<Answer> answers_;
};

// Common answers.
ModalAnswers::Answer press_ok();
ModalAnswers::Answer click(const char* button_object_name);
// Clicks the button once the answer has returned: for buttons that open a
// modal of their own (which an answer given from inside could not see).
ModalAnswers::Answer click_later(const char* button_object_name);
// Runs `act` on the dialog, then clicks the button later.
ModalAnswers::Answer act_then_click(std::function<void(QWidget* dialog)> act, const char* button_object_name);
// A message box's button (OK, Yes, No or Cancel), pressed later. When the box
// is gone, `after_closed` runs with the window that owned it.
ModalAnswers::Answer answer_box(const char* button_text, std::function<void(QWidget* owner)> after_closed = {});
ModalAnswers::Answer close_from_title_bar();
ModalAnswers::Answer choose_files(const std::filesystem::path& folder, const std::vector<std::string>& names);
ModalAnswers::Answer choose_folder(const std::filesystem::path& folder);
ModalAnswers::Answer cancel_dialog();

// The text a modal shows: a message box's text or the replace question.
QString text_of(QWidget* dialog);

// Controls of a dialog by object name.
QString text_in(QWidget* dialog, const char* object_name);  // a text box, combo box or label
void type_into(QWidget* dialog, const char* object_name, const QString& text);
void choose_option(QWidget* dialog, const char* object_name);  // clicks an option button
bool is_checked(QWidget* dialog, const char* object_name);     // option button or check box
bool is_shown(QWidget* dialog, const char* object_name);

// Runs `act` once the events now pending have been handled: from inside an
// answer, for what follows after the dialog at hand has closed.
void after_events(std::function<void()> act);

// The settings file's lines from a section's header to the next empty line.
QStringList section_lines(const std::filesystem::path& settings_file, const std::string& section);

// Menu entries.
QAction* action(MainWindow& window, const char* object_name);
std::vector<QAction*> size_entries(MainWindow& window);
// Captions of the visible top-level entries of the menu bar, left to right,
// as they are shown (see shown_caption).
QStringList visible_menu_captions(MainWindow& window);

// A caption as it is shown: the '&' that marks a keyboard hint left out,
// and "&&" shown as one '&'.
QString shown_caption(const QString& caption);

// Writes a help page into the program's help folder.
void write_help_page(const std::filesystem::path& program_folder, const std::string& name, const std::string& html);

// Widget geometry in twips, rounded to whole twips.
int twips_x(const QWidget& widget);
int twips_y(const QWidget& widget);
int twips_width(const QWidget& widget);
int twips_height(const QWidget& widget);

// Keeps every distinct text a label shows while events are processed.
class CaptionRecorder : public QObject {
public:
    explicit CaptionRecorder(std::vector<QLabel*> labels);
    std::vector<QStringList> captions;  // per label, in order, empty texts left out

private:
    QTimer timer_;
    std::vector<QLabel*> labels_;
};

}  // namespace scalora::testing
