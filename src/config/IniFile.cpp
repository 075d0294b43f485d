/*
 * Each call works on a short-lived IniDocument: reads load it and ask one question, writes load
 * it, change it in memory and save it. Only the path is kept between calls, so a change another
 * program made to the file is seen by the next call.
 */
#include "IniFile.h"

#include <utility>

#include "config/IniDocument.h"

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return IniDocument::load(m_path).readString(section, key, def);
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    return IniDocument::load(m_path).readInt(section, key, def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return IniDocument::load(m_path).readBool(section, key, def);
}

QStringList IniFile::readSection(const QString& section) const
{
    return IniDocument::load(m_path).readSection(section);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    IniDocument doc = IniDocument::load(m_path);
    // A refused key stops here before save, so the file is not touched. For an unreadable file the
    // change is made in memory only and save returns false.
    return doc.writeString(section, key, value) && doc.save(m_path);
}

bool IniFile::writeInt(const QString& section, const QString& key, int value)
{
    IniDocument doc = IniDocument::load(m_path);
    return doc.writeInt(section, key, value) && doc.save(m_path);
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    IniDocument doc = IniDocument::load(m_path);
    return doc.writeBool(section, key, value) && doc.save(m_path);
}

bool IniFile::eraseSection(const QString& section)
{
    IniDocument doc = IniDocument::load(m_path);
    // The result is not needed: when no section matched, the document is unchanged and save
    // returns true without writing.
    doc.eraseSection(section);
    return doc.save(m_path);
}
