#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/qt/dialogs.hpp"

namespace vellmora::testing {

// The window's dialogs as the tests see them: message boxes are recorded
// with their title and text, and the open-file dialog takes its answers from
// a queue (an empty answer is Cancel) and records what it was asked.
class FakeDialogs final : public Dialogs {
 public:
  struct Message {
    std::string title;
    std::string text;
    bool operator==(const Message&) const = default;
  };

  void ShowMessage(QWidget*, const std::string& title, const std::string& text) override {
    messages.push_back({title, text});
  }
  QString ChooseFileToOpen(QWidget*, const OpenFileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<Message> messages;
  std::vector<OpenFileRequest> requests;
  std::deque<QString> answers;
};

}  // namespace vellmora::testing
