#include "pictures/qt_messages.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>

namespace vellmora {

namespace {

void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  // One write of the whole line, so that threads' messages never interleave.
  const QByteArray line = message.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

}  // namespace

void InstallQtMessageHandler() {
  static std::once_flag once;
  std::call_once(once, [] { qInstallMessageHandler(Handle); });
}

}  // namespace vellmora
