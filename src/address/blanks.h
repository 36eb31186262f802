#pragma once

#include <QString>

namespace danfe {

// The address routines treat only the space character as a blank: tabs and line breaks in a
// stored address are text and stay where they are.
QString trimBlanks(const QString& text);
bool isBlank(const QString& text);

}  // namespace danfe
