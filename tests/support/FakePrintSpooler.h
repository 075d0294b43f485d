#pragma once

#include <optional>
#include <vector>

#include <QFile>
#include <QString>

#include "log/PrintSpooler.h"

// A print system with the printer the test names (none by default). Keeps a
// copy of every document handed to it, and refuses jobs when told to.
class FakePrintSpooler : public PrintSpooler
{
public:
    struct Job
    {
        QString printer;
        QString jobName;
        QByteArray pdf;
    };

    FakePrintSpooler() = default;
    FakePrintSpooler(const FakePrintSpooler&) = delete;
    FakePrintSpooler& operator=(const FakePrintSpooler&) = delete;

    QString defaultPrinter() override { return printer; }
    std::optional<QString> submit(const QString& to, const QString& pdfPath, const QString& jobName) override
    {
        QFile f(pdfPath);
        jobs.push_back({to, jobName, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
        return refusal;
    }

    QString printer;
    std::optional<QString> refusal;
    std::vector<Job> jobs;

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
