// Exceptions must not unwind through Qt's own frames. Handlers called by Qt catch theirs here;
// the application object raises it again at the top of event dispatch, where the error dialog
// is shown.
#pragma once

#include <functional>

namespace fendrel {

class TExceptionCarrier {
 public:
  // Runs handler; an exception from it is kept for Raise. Without a carrier installed (a test
  // harness with a plain QApplication) it goes on as it came.
  static void Run(const std::function<void()>& handler);
  // Wraps a handler in Run.
  static std::function<void()> Guarded(std::function<void()> handler);

  // The application object installs itself while it lives.
  static void Install(bool installed);
  // Raises the exception kept, if any.
  static void Raise();
};

}  // namespace fendrel
