#include "testfolder.h"

#include <gtest/gtest.h>

TestFolder::TestFolder()
{
    static const char* const Variable = "RL_DEATH_TEST_PARENT_FOLDER";
    if (!GTEST_FLAG_GET(internal_run_death_test).empty() && qEnvironmentVariableIsSet(Variable)) {
        m_path = qEnvironmentVariable(Variable);
        return;
    }
    m_temporary.emplace();
    if (!m_temporary->isValid())
        return;
    m_path = m_temporary->path();
    // Inherited by the child of a death test started from here.
    qputenv(Variable, m_path.toLocal8Bit());
}
