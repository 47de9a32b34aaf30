// A front end that records everything the engine says and asks, and answers
// the replace question from a script.
#pragma once

#include "engine/run/frontend.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace scalora::testing {

struct Progress {
    std::string name;
    int counter;
    int total;
    bool operator==(const Progress&) const = default;
};

class RecordingFrontend final : public Frontend {
public:
    std::vector<std::string> messages;   // show_message
    std::vector<std::string> boxes;      // message_box
    std::vector<std::string> questions;  // ask_replace, the output paths
    std::vector<Progress> progress;
    int runs_started = 0;
    int event_rounds = 0;

    std::deque<ReplaceAnswer> answers;        // given in turn; "no" once they run out
    std::function<void()> on_process_events;  // e.g. a click on Cancel

    void show_message(const std::string& text) override { messages.push_back(text); }
    void message_box(const std::string& text) override { boxes.push_back(text); }
    ReplaceAnswer ask_replace(const std::string& output_path) override {
        questions.push_back(output_path);
        if (answers.empty()) return ReplaceAnswer::no;
        const ReplaceAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void folder_run_started() override { ++runs_started; }
    void folder_progress(const std::string& name, int counter, int total) override {
        progress.push_back({name, counter, total});
    }
    void process_events() override {
        ++event_rounds;
        if (on_process_events) on_process_events();
    }
};

}  // namespace scalora::testing
