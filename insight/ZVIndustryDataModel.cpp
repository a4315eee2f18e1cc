/*
 * Binds the keys of a statistics row to the members of the model that hold them, in one table
 * shared by all instances.
 */
#include "insight/ZVIndustryDataModel.h"

const ZVFieldTable<ZVIndustryDataModel>& ZVIndustryDataModel::fieldTable() {
    using M = ZVIndustryDataModel;
    // Built on the first call and kept afterwards, so the returned reference stays valid.
    static const ZVFieldTable<M> table{
        {"rptDate", &M::rptDate},
        {"pcPv", &M::pcPv},
        {"mobilePv", &M::mobilePv},
        {"regularAverPv", &M::regularAverPv},
        {"vipAverPv", &M::vipAverPv},
        {"regularResumeNum", &M::regularResumeNum},
        {"vipResumeNum", &M::vipResumeNum},
        {"resumeNum", &M::resumeNum},
        {"dispCateName", &M::dispCateName},
        {"cateId", &M::cateId},
        {"cityId", &M::cityId},
        {"productLine", &M::productLine},
    };
    return table;
}
