#pragma once
// Holds the one IniEnumData that the utility library hands to the scripts.
#include <memory>

#include "services/ini_enum_data.h"

class IniEnumDataManager {
public:
    // Made on first use; lives for the rest of the run.
    static IniEnumDataManager& Instance();

    // enumData.Load().
    void Init();
    IniEnumData* getIniEnumData() const { return enumData.get(); }

    std::shared_ptr<IniEnumData> enumData = std::make_shared<IniEnumData>();

    static void ResetForTests();

private:
    IniEnumDataManager() = default;
    static std::unique_ptr<IniEnumDataManager> m_oInstance;
};
