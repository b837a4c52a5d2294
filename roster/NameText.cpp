/*
 * Converts through the shared name code functions in both directions; surnameCodes or
 * givenNameCodes selects which part of the record is read or written.
 */
#include "NameText.h"

#include "scenario/NameCodes.h"

QString surnameText(const NameData &name)
{
    return nameText(name, surnameCodes);
}

QString givenNameText(const NameData &name)
{
    return nameText(name, givenNameCodes);
}

void storeSurname(NameData &name, const QString &text)
{
    storeNameCodes(name, surnameCodes, nameCodesOf(text));
}

void storeGivenName(NameData &name, const QString &text)
{
    storeNameCodes(name, givenNameCodes, nameCodesOf(text));
}
