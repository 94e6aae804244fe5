#pragma once

#include <QObject>
#include <QString>

// The running program's file name and folder, the user's login name, the operating
// system's folder and four file paths made from them. Nothing is opened or tested
// for existence.
class TSystemInformation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ExeName READ ExeName)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString ProgramPath READ ProgramPath)
    Q_PROPERTY(QString WindowsPath READ WindowsPath)
    Q_PROPERTY(QString ProgramIniFile READ ProgramIniFile)
    Q_PROPERTY(QString UserIniFile READ UserIniFile)
    Q_PROPERTY(QString ProgramHelpFile READ ProgramHelpFile)
    Q_PROPERTY(QString WindowsHelpFile READ WindowsHelpFile)

public:
    // Fills every field (Create).
    explicit TSystemInformation(QObject *parent = nullptr);

    // Fills every field again, as the constructor does.
    void Refresh();

    // The program name: ExeName without its extension (from the last "." on; a
    // leading "." starts no extension). "x.exe" gives "x", "kelvaro" stays whole.
    static QString ProgramNameOf(const QString &exeName);

    QString ExeName() const { return FExeName; }
    QString UserName() const { return FUserName; }
    QString ProgramPath() const { return FProgramPath; }
    QString WindowsPath() const { return FWindowsPath; }
    QString ProgramIniFile() const { return FProgramIniFile; }
    QString UserIniFile() const { return FUserIniFile; }
    QString ProgramHelpFile() const { return FProgramHelpFile; }
    QString WindowsHelpFile() const { return FWindowsHelpFile; }

private:
    QString FExeName;
    QString FUserName;
    QString FProgramPath;
    QString FWindowsPath;
    QString FProgramIniFile;
    QString FUserIniFile;
    QString FProgramHelpFile;
    QString FWindowsHelpFile;
};

// Created once by CreateSystemInfo() at start-up, before the main window, and kept
// for the whole process.
extern TSystemInformation *SystemInfo;

// The module's start-up step; the program entry calls it first. Calling it again
// keeps the existing instance.
void CreateSystemInfo();
