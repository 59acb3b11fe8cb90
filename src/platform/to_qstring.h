#pragma once

#include <string>

#include <QString>

// The core's text as the widgets take it.
QString ToQString(const std::u16string& text);
