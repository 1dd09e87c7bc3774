// The application object: runs the event loop and is the one place where a failed command is
// shown, in the error dialog.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace fendrel {

// "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program." with the
// message (a full stop added when it lacks one), CR LF CR LF and CR LF.
QString ErrorDialogText(const QString& message);

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  // Wraps a click handler. Exceptions must not unwind through the toolkit's own frames, so a
  // handler's exception is carried past them and raised again at the top of event dispatch.
  static std::function<void()> Guarded(std::function<void()> handler);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the error dialog for an exception's message: OK goes on, Abort ends the program.
  void ShowException(const QString& message);

 private:
  void RaiseCarried();
  std::exception_ptr carried_;
};

}  // namespace fendrel
