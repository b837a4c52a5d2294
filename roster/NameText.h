#pragma once

#include "scenario/Records.h"

#include <QString>

// An officer's name parts as text, and text stored back into a name part's three codes. The text
// read back is what the codes hold, which for a long name is less than what was stored.
QString surnameText(const NameData &name);
QString givenNameText(const NameData &name);

void storeSurname(NameData &name, const QString &text);
void storeGivenName(NameData &name, const QString &text);
