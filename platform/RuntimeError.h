#pragma once

#include <QString>

#include <exception>

// An error of the run time (a subscript out of range, an overflow, a refused file operation):
// what the program's error handlers catch and quote in the unexpected-error message.
class RuntimeError : public std::exception
{
public:
    explicit RuntimeError(QString description)
        : m_description(std::move(description))
    {
    }

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return "RuntimeError"; }

    static RuntimeError subscriptOutOfRange()
    {
        return RuntimeError(QStringLiteral("インデックスが有効範囲にありません。"));
    }
    static RuntimeError overflow()
    {
        return RuntimeError(QStringLiteral("オーバーフローしました。"));
    }

private:
    QString m_description;
};

// The unexpected-error message: the fixed sentence, the description and, where a handler names
// one, the procedure entered last, each followed by CR LF. Shown with vbCritical under
// unexpectedErrorTitle().
inline QString unexpectedErrorMessage(const QString &description, const char *procName = nullptr)
{
    QString message = QStringLiteral("予期せぬエラーが発生しました。\r\n") + description
        + QStringLiteral("\r\n");
    if (procName)
        message += QString::fromLatin1(procName) + QStringLiteral("\r\n");
    return message;
}

inline QString unexpectedErrorTitle()
{
    return QStringLiteral("予期せぬエラー");
}
