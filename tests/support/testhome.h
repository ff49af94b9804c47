// A temporary program folder (VELMORA_HOME) with a fresh database, for one test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestHome {
public:
    static constexpr auto AdminName = "admin";
    static constexpr auto AdminPassword = "admin";

    // withDatabase false: the folder only.
    explicit TestHome(bool withDatabase = true);
    ~TestHome();

    QString path() const;           // ends in '/'
    QString databasePath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
