// The application object: runs the event loop and is the one place where a failed command is
// shown, in the error dialog.
#pragma once

#include <QApplication>
#include <QString>

namespace fendrel {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Exceptions carried past Qt's frames are raised again here and shown.
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the error dialog for an exception's message: OK goes on, Abort ends the program.
  void ShowException(const QString& message);
};

}  // namespace fendrel
