#include "testhome.h"

#include "mkdb.h"
#include "passwords.h"
#include "settings.h"

TestHome::TestHome(bool withDatabase)
    : m_previous(qgetenv("VELMORA_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VELMORA_HOME"))
{
    qputenv("VELMORA_HOME", m_dir.path().toUtf8());
    if (withDatabase)
        makeDatabase(databasePath(), QLatin1String(AdminName),
                     *storedPasswordForm(QLatin1String(AdminPassword), AppSettings::load().passwordKey));
}

TestHome::~TestHome()
{
    if (m_hadPrevious)
        qputenv("VELMORA_HOME", m_previous);
    else
        qunsetenv("VELMORA_HOME");
}

QString TestHome::path() const
{
    return m_dir.path() + u'/';
}

QString TestHome::databasePath() const
{
    return path() + QLatin1String("syslib/syslib.mdb");
}
