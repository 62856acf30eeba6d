// A field's value as a profile writes it, read and written the same way for every format:
// a JSON value holds exactly what the INI value would hold.
#pragma once

#include <string>
#include <string_view>

#include "field_table.h"

// Reads `text` (UTF-8, blanks around it already dropped by the INI reader). False with
// `*what` telling what is wrong, without the key's name.
bool ReadFieldValue(const FieldType& type, std::string_view text, FieldValue* value, std::string* what);

// The value as an INI profile writes it (UTF-8); `value` of a Text field is GBK. False only
// for a text that no INI line can hold.
bool WriteFieldValue(const FieldType& type, const FieldValue& value, std::string* text);

// The INI value that reads back as `text` (UTF-8): the text itself or the text in quotes.
// False when there is none: a line break, or quotes and semicolons that would always leave
// part of it as a comment.
bool IniFormOfText(const std::string& text, std::string* form);

// An INI line without its comment: `;` starts one anywhere outside double quotes.
std::string WithoutIniComment(const std::string& line);
// Without the blanks around it (and the carriage return of a CRLF line).
std::string TrimBlanks(const std::string& text);

// Text from the input, fit to be echoed in a message: control characters written as \xHH
// and a long text cut short.
std::string EchoInput(std::string_view text);
