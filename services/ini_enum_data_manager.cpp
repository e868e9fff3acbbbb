/*
 * Creates its single instance on the first call; enumData exists from then on but needs Init
 * before use.
 */
#include "services/ini_enum_data_manager.h"

std::unique_ptr<IniEnumDataManager> IniEnumDataManager::m_oInstance;

IniEnumDataManager& IniEnumDataManager::Instance() {
    if (!m_oInstance) m_oInstance.reset(new IniEnumDataManager());
    return *m_oInstance;
}

void IniEnumDataManager::Init() { enumData->Load(); }

void IniEnumDataManager::ResetForTests() { m_oInstance.reset(); }
