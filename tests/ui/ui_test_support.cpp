/*
 * Support for tests that drive the real main window: it prepares a folder tree and settings file,
 * shows the window, and answers modal dialogs as a user would. Modal dialogs run their own event
 * loop and block the test, so the answers are queued beforehand with then(), and a timer hands the
 * front one to the dialog that appears. The answer makers return callables for that queue, while
 * the remaining helpers read or operate controls by object name. All of it depends on a running Qt
 * event loop.
 */
#include "ui/ui_test_support.h"

#include "profiles/default_settings.h"
#include "ui/common/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTreeWidget>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace scalora::testing {

namespace fs = std::filesystem;

// The member initialisers build paths from folder, so folder must be declared before them in the
// class. An absent settings_text writes the default settings, whereas an empty string that is
// present writes an empty file.
WindowProgram::WindowProgram(std::optional<std::string> settings_text, bool first_run)
    : program_folder(folder / "program"), data_folder(folder / "data"), images(folder / "images") {
    fs::create_directories(program_folder);
    fs::create_directories(data_folder);
    fs::create_directories(images);
    // Images are resized by the worker program, which lies beside the program.
    fs::create_symlink(SCALORA_WORKER_PROGRAM, program_folder / "scalora-worker");
    start.program_folder = program_folder;
    start.data_folder = data_folder;
    start.first_run = first_run;
    // The settings file must be complete before MainWindow is constructed from start; the two
    // profile strings are added on top of the text written here.
    write_file(start.settings_file(), settings_text ? *settings_text : get_ini_file(program_folder));
    start.settings().WriteProfileString("Options", "Browse", images.string() + "/");
    // Past its first start the window has greeted this settings file.
    if (!first_run) start.settings().WriteProfileString("Options", "Welcomed", "Yes");
    window = std::make_unique<MainWindow>(start);
    window->show();
}

std::string WindowProgram::setting(const std::string& section, const std::string& key) const {
    return start.settings().GetProfileString(section, key);
}

QLabel* WindowProgram::label(const char* object_name) const { return find<QLabel>(object_name); }

QPushButton* WindowProgram::button(const char* object_name) const { return find<QPushButton>(object_name); }

ModalAnswers::ModalAnswers() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswers::look);
    timer_.start();
}

// Answers are used in the order they were added, one per dialog showing; returning *this lets
// calls be chained.
ModalAnswers& ModalAnswers::then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

// Runs every 5 ms, also inside a dialog's own event loop. The property marks a dialog as handled,
// so later ticks pass it over while it is still open. With no answer queued, the dialog goes into
// unexpected and is rejected, so that the test is not left blocked.
void ModalAnswers::look() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("scalora_answered").toBool()) return;
    dialog->setProperty("scalora_answered", true);
    dialog->installEventFilter(this);
    // The texts are copied before the answer runs, since the answer may close the dialog and let
    // it be destroyed.
    const SeenModal modal{dialog->objectName(), dialog->windowTitle(), text_of(dialog)};
    if (answers_.empty()) {
        unexpected.push_back(modal);
        if (auto* box = qobject_cast<QDialog*>(dialog)) box->reject();
        return;
    }
    seen.push_back(modal);
    const Answer answer = std::move(answers_.front());
    // The answer leaves the queue before it runs, so the queue is already right if the answer
    // opens a further dialog.
    answers_.pop_front();
    answer(dialog);
}

bool ModalAnswers::eventFilter(QObject* watched, QEvent* event) {
    // Hiding clears the mark, so a dialog object that is shown a second time counts as new and
    // takes the next answer.
    if (event->type() == QEvent::Hide) watched->setProperty("scalora_answered", false);
    return QObject::eventFilter(watched, event);
}

ModalAnswers::Answer press_ok() {
    return [](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
            box->button(QMessageBox::Ok)->click();
        } else if (auto* plain = qobject_cast<QDialog*>(dialog)) {
            plain->reject();
        }
    };
}

// Clicks at once, while look() is still on the stack. For a button that opens another modal dialog
// use click_later(), which lets look() return first.
ModalAnswers::Answer click(const char* button_object_name) {
    const QString name = QString::fromUtf8(button_object_name);
    return [name](QWidget* dialog) {
        if (auto* button = dialog->findChild<QAbstractButton*>(name)) {
            button->click();
        } else if (auto* plain = qobject_cast<QDialog*>(dialog)) {
            plain->reject();  // the test then sees the missing button's effect
        }
    };
}

ModalAnswers::Answer click_later(const char* button_object_name) {
    return act_then_click([](QWidget*) {}, button_object_name);
}

// Runs act immediately but clicks on a later pass of the event loop. The name is copied into a
// QString, so the caller's pointer need not outlive this call.
ModalAnswers::Answer act_then_click(std::function<void(QWidget* dialog)> act, const char* button_object_name) {
    const QString name = QString::fromUtf8(button_object_name);
    return [act = std::move(act), name](QWidget* dialog) {
        act(dialog);
        // Looked up after act, so a button that act creates is found too. The QPointers turn null
        // if their object is destroyed before the timer fires.
        QPointer<QAbstractButton> button = dialog->findChild<QAbstractButton*>(name);
        QPointer<QWidget> target = dialog;
        QTimer::singleShot(0, dialog, [button, target] {
            if (button) {
                button->click();
            } else if (auto* plain = qobject_cast<QDialog*>(target.data())) {
                plain->reject();  // the test then sees the missing button's effect
            }
        });
    };
}

// Picks a message box button by its visible text: a button labelled "&Yes" matches "Yes". Without
// a match the box is rejected. after_closed runs only once the box object is destroyed, not when
// it is merely hidden, and needs the box to have a parent.
ModalAnswers::Answer answer_box(const char* button_text, std::function<void(QWidget* owner)> after_closed) {
    const QString text = QString::fromUtf8(button_text);
    return [text, after_closed](QWidget* dialog) {
        QPointer<QWidget> box = dialog;
        QTimer::singleShot(0, dialog, [box, text] {
            auto* message = qobject_cast<QMessageBox*>(box.data());
            if (message == nullptr) return;
            for (QAbstractButton* button : message->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == text) return button->click();
            }
            message->reject();
        });
        QWidget* owner = dialog->parentWidget();
        if (!after_closed || owner == nullptr) return;
        // The box is gone once the code that showed it has gone on; the timer
        // goes with its owner, so it never outlives what it looks at.
        auto* poll = new QTimer(owner);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, owner, [poll, box, owner, after_closed] {
            if (box) return;
            // Stopped before after_closed runs, because that call may spin an event loop in which
            // the timer would otherwise fire again.
            poll->stop();
            poll->deleteLater();
            after_closed(owner);
        });
        poll->start();
    };
}

// close() goes through the dialog's close event, so its handling of that event is exercised too,
// unlike with a direct reject().
ModalAnswers::Answer close_from_title_bar() {
    return [](QWidget* dialog) { dialog->close(); };
}

ModalAnswers::Answer choose_files(const fs::path& folder, const std::vector<std::string>& names) {
    return [folder, names](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (files == nullptr) return cancel_dialog()(dialog);  // not the dialog the test meant
        files->setDirectory(QString::fromStdString(folder.string()));
        // What a person types: the names, each in quotes when there are several.
        QString typed;
        if (names.size() == 1) {
            typed = QString::fromStdString(names.front());
        } else {
            // For a.png and b.png this gives "a.png" "b.png" with the quotes, and the trailing
            // space is trimmed below.
            for (const std::string& name : names) typed += "\"" + QString::fromStdString(name) + "\" ";
        }
        files->findChild<QLineEdit*>("fileNameEdit")->setText(typed.trimmed());
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
    };
}

ModalAnswers::Answer choose_folder(const fs::path& folder) {
    return [folder](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (files == nullptr) return cancel_dialog()(dialog);  // not the dialog the test meant
        files->setDirectory(QString::fromStdString(folder.parent_path().string()));
        // The full path is typed while the dialog shows the parent folder, so the folder itself is
        // what gets chosen.
        files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(folder.string()));
        static_cast<QDialog*>(files)->accept();
    };
}

ModalAnswers::Answer cancel_dialog() {
    return [](QWidget* dialog) {
        if (auto* plain = qobject_cast<QDialog*>(dialog)) plain->reject();
    };
}

// Tries the message box text, then the lblAsk label, then the failure list; a dialog with none of
// these gives an empty string.
QString text_of(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) return box->text();
    if (auto* ask = dialog->findChild<QLabel*>("lblAsk")) return ask->text();
    // The list of a run's failures: what was said about each, a line each
    // (whole in the reason's tool tip; the column leaves the path to its own).
    if (auto* failures = dialog->findChild<QTreeWidget*>("lstFailures")) {
        QStringList reasons;
        for (int i = 0; i < failures->topLevelItemCount(); ++i) reasons << failures->topLevelItem(i)->toolTip(1);
        return reasons.join('\n');
    }
    return {};
}

// A missing control, or one of another kind, gives a marker such as "<no txtName>", so a failed
// comparison shows which name was asked for.
QString text_in(QWidget* dialog, const char* object_name) {
    QWidget* control = dialog->findChild<QWidget*>(QString::fromUtf8(object_name));
    if (auto* box = qobject_cast<QLineEdit*>(control)) return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return QStringLiteral("<no %1>").arg(QString::fromUtf8(object_name));
}

// Does nothing if the control is missing or of another kind.
void type_into(QWidget* dialog, const char* object_name, const QString& text) {
    QWidget* control = dialog->findChild<QWidget*>(QString::fromUtf8(object_name));
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // If no item has that text, the selection stays as it was.
            combo->setCurrentText(text);  // a fixed list: the item with that text
        }
    }
}

// click() behaves like the user's: it toggles a check box that is already on, and a disabled
// button ignores it.
void choose_option(QWidget* dialog, const char* object_name) {
    if (auto* option = dialog->findChild<QAbstractButton*>(QString::fromUtf8(object_name))) option->click();
}

// A missing control gives false, just like an unchecked one.
bool is_checked(QWidget* dialog, const char* object_name) {
    auto* option = dialog->findChild<QAbstractButton*>(QString::fromUtf8(object_name));
    return option != nullptr && option->isChecked();
}

// isVisible() is also false when a parent is hidden, for example before the dialog is shown.
bool is_shown(QWidget* dialog, const char* object_name) {
    auto* control = dialog->findChild<QWidget*>(QString::fromUtf8(object_name));
    return control != nullptr && control->isVisible();
}

// Runs act on a later pass of the event loop, which may be that of a modal dialog opened in the
// meantime.
void after_events(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

// Returns the header line and what follows up to the first empty line or the end of the file. A
// following header does not end the section, so sections must be separated by an empty line. An
// unknown section gives an empty list.
QStringList section_lines(const std::filesystem::path& settings_file, const std::string& section) {
    const QStringList lines = QString::fromStdString(read_file(settings_file)).split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(QString::fromStdString("[" + section + "]"));
    QStringList found;
    if (start < 0) return found;
    for (qsizetype i = start; i < lines.size() && !lines[i].isEmpty(); ++i) found << lines[i];
    return found;
}

QAction* action(MainWindow& window, const char* object_name) {
    return window.findChild<QAction*>(QString::fromUtf8(object_name));
}

std::vector<QAction*> size_entries(MainWindow& window) {
    std::vector<QAction*> entries(10, nullptr);
    for (QAction* entry : window.findChildren<QAction*>("mnuSize")) {
        // The slot is the number stored in the action's data. at() throws for a number outside 0
        // to 9, and a slot without an action stays null.
        entries.at(static_cast<std::size_t>(entry->data().toInt())) = entry;
    }
    return entries;
}

QStringList visible_menu_captions(MainWindow& window) {
    QStringList captions;
    for (QAction* entry : window.menuBar()->actions()) {
        if (entry->isVisible()) captions << shown_caption(entry->text());
    }
    return captions;
}

// Gives the caption as drawn: "&File" becomes "File" and "A && B" becomes "A & B". An ampersand at
// the very end is kept.
QString shown_caption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;  // the next character is shown as it is
        shown += caption[i];
    }
    return shown;
}

void write_help_page(const std::filesystem::path& program_folder, const std::string& name, const std::string& html) {
    fs::create_directories(program_folder / "help");
    write_file(program_folder / "help" / name, html);
}

namespace {
int rounded_twips(int pixels) { return static_cast<int>(std::lround(pixels_to_twips(pixels))); }
}  // namespace

// Position is relative to the parent widget; the sizes below leave out a window's frame.
int twips_x(const QWidget& widget) { return rounded_twips(widget.x()); }
int twips_y(const QWidget& widget) { return rounded_twips(widget.y()); }
int twips_width(const QWidget& widget) { return rounded_twips(widget.width()); }
int twips_height(const QWidget& widget) { return rounded_twips(widget.height()); }

// Keeps the succession of captions for each label, dropping empty ones and immediate repeats: A,
// A, B, A is recorded as A, B, A. The labels are held as plain pointers and must outlive the
// recorder. captions must be declared before labels_, as it reads the size before the vector is
// moved.
CaptionRecorder::CaptionRecorder(std::vector<QLabel*> labels) : captions(labels.size()), labels_(std::move(labels)) {
    // A zero interval fires on each pass of the event loop, so a caption replaced before control
    // returns to the loop is not recorded.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            // A label shortened to fit keeps its whole caption as its tooltip.
            const QString text = labels_[i]->toolTip().isEmpty() ? labels_[i]->text() : labels_[i]->toolTip();
            if (!text.isEmpty() && (captions[i].isEmpty() || captions[i].back() != text)) captions[i] << text;
        }
    });
    timer_.start();
}

}  // namespace scalora::testing
