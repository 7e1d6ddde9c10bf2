#include "lumvik_icon.h"

#include <QDirIterator>

QIcon LumvikIcon() {
  QIcon icon;
  // The renderings of the SVG that the build puts into the program.
  QDirIterator renderings(QStringLiteral(":/icons"), {QStringLiteral("*.png")},
                          QDir::Files, QDirIterator::Subdirectories);
  while (renderings.hasNext()) icon.addFile(renderings.next());
  return icon;
}
