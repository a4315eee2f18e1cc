/*
 * Answers the POST endpoints under api/phone/opportunity/ from books kept in memory, one per owner
 * id, each with three pools of opportunities (5, 6 and 2) and a list of key customers. load fills
 * the books from opportunities.json, and registerRoutes connects the endpoints. A handler locks
 * mutex_, lets bookFor match the request to the signed-in account, checks its own fields, and then
 * reads or changes the book. bookFor, locate and move take no lock themselves, so the caller must
 * hold it. Handlers write nothing back to the file.
 */
#include "sandbox/OpportunityService.h"

#include "platform/core/Text.h"
#include "sandbox/ApiReply.h"
#include "sandbox/SampleFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace sandbox {
namespace {

constexpr const char* kOpportunityBadParameters = "请求参数错误";
constexpr std::int64_t kOpportunityMaxPageSize = 100;

// The record's time under a sort key; empty for an unknown key.
const char* opportunityTimeKey(std::int64_t businessTimeType) {
    switch (businessTimeType) {
        case 5: return "followTime";
        case 3: return "releaseTime";
        case 2: return "refreshTime";
        case 1: return "createTime";
        // libraryList passes 0 for a number it could not read, so that case ends here too and is
        // refused like an unknown key.
        default: return "";
    }
}

// This is the id books_ is keyed by. It comes from the account's user record and is separate from
// account.userId.
std::string opportunityCrmId(const SampleAccounts::Account& account) {
    return SampleFile::text(account.user, "userCrmId");
}

// Whether a page request is sound: (index, size) when it is.
std::optional<std::pair<std::int64_t, std::int64_t>> opportunityPage(const ApiRequest& request) {
    const auto index = ApiReply::integer(ApiReply::text(request, "pageIndex"));
    const auto size = ApiReply::integer(ApiReply::text(request, "pageSize"));
    // Pages count from 1. A size of 100 passes and 101 is refused, which bounds the rows in one
    // reply.
    if (!index || !size || *index < 1 || *size < 1 || *size > kOpportunityMaxPageSize) return std::nullopt;
    return std::make_pair(*index, *size);
}

// Cuts one page out of a list. With 25 rows and a size of 10, page 3 starts at 20 and ends at
// min(25, 30), giving 5 rows; page 4 would start at 30 and comes back empty, which is not an
// error.
template <class T>
std::vector<T> opportunityPageOf(const std::vector<T>& all, std::int64_t index, std::int64_t size) {
    const auto first = static_cast<std::size_t>((index - 1) * size);
    if (first >= all.size()) return {};
    const auto last = std::min(all.size(), first + static_cast<std::size_t>(size));
    return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(first),
                          all.begin() + static_cast<std::ptrdiff_t>(last));
}

// Spaces alone count as blank. This only tests the field: the callers store the text as it was
// sent, untrimmed.
bool opportunityBlank(const ApiRequest& request, std::string_view key) {
    return kit::trimWhitespaceAndNewlines(ApiReply::text(request, key)).empty();
}

}  // namespace

// Builds the service or returns null. The accounts array is required, while missing release types
// become an empty list, with which release() refuses every reason.
std::shared_ptr<OpportunityService> OpportunityService::load(const std::filesystem::path& dataFolder,
                                                             std::string& error) {
    const auto root = SampleFile::readObject(dataFolder / "opportunities.json", error);
    if (!root) return nullptr;
    auto service = std::shared_ptr<OpportunityService>(new OpportunityService());
    service->releaseTypes_ = root->value("releaseTypes", kit::Json::array());
    service->privatePoolCapacity_ = static_cast<std::size_t>(SampleFile::integer(*root, "privatePoolCapacity", 30));
    const auto accounts = root->find("accounts");
    if (!service->releaseTypes_.is_array() || accounts == root->end() || !accounts->is_array()) {
        error = "sandbox: opportunities.json: no accounts or release types";
        return nullptr;
    }
    for (const auto& entry : *accounts) {
        Book book;
        book.userId = SampleFile::text(entry, "userId");
        book.cityName = SampleFile::text(entry, "cityName");
        for (const int type : {5, 6, 2}) {
            // JSON object keys are text, so pool 5 is looked up as "5". Every book gets all three
            // pools, empty where the file has none or has something other than an array; other
            // pool numbers are ignored.
            const auto rows = entry.value("pools", kit::Json::object()).value(std::to_string(type), kit::Json::array());
            book.pools[type] = rows.is_array() ? rows.get<std::vector<kit::Json>>() : std::vector<kit::Json>();
        }
        const auto vip = entry.value("vip", kit::Json::array());
        book.keyCustomers = vip.is_array() ? vip.get<std::vector<kit::Json>>() : std::vector<kit::Json>();
        // If an ownerId occurs twice, the later entry replaces the earlier one.
        service->books_[SampleFile::text(entry, "ownerId")] = std::move(book);
    }
    return service;
}

// Each route closure holds `self`, so the service lives at least as long as the registered routes.
// shared_from_this needs an object already owned by a shared_ptr, which is how load returns it.
void OpportunityService::registerRoutes(const RouteSink& sink, SessionLookup sessionOf) {
    const std::shared_ptr<OpportunityService> self = shared_from_this();
    const auto route = [&](const std::string& endpoint, auto member) {
        // The session is looked up on each request, before the handler takes the lock, and may be
        // null; bookFor answers that case. The closure copies what it uses because it can run
        // after this function has returned.
        sink("POST", "api/phone/opportunity/" + endpoint, [self, sessionOf, member](const ApiRequest& request) {
            return member(*self, request, sessionOf(request));
        });
    };
    // The pool number is the last part of the path: a POST to bindopportunity/6 calls bind with
    // libraryType 6. The pattern admits just these three digits, so stoi has a number to read.
    const auto typed = [&](const std::string& endpoint, auto member) {
        route(endpoint + "/(5|6|2)", [member](OpportunityService& service, const ApiRequest& request,
                                              const SampleAccounts::Account* account) {
            return (service.*member)(request, account, std::stoi(request.captures.at(0)));
        });
    };
    using S = OpportunityService;
    const auto plain = [&](const std::string& endpoint, kit::Json (S::*member)(const ApiRequest&,
                                                                                const SampleAccounts::Account*)) {
        route(endpoint, [member](S& service, const ApiRequest& request, const SampleAccounts::Account* account) {
            return (service.*member)(request, account);
        });
    };
    typed("getlibrarylist", &S::libraryList);
    plain("getvipbusiness", &S::keyCustomerList);
    plain("delvipbusiness", &S::deleteKeyCustomer);
    plain("getopportunitydetail", &S::detail);
    plain("getvipbusinessdetail", &S::keyCustomerDetail);
    plain("getopportunitymoreinfo/0", &S::moreInfo);
    typed("bindopportunity", &S::bind);
    typed("bindvipbusiness", &S::bindKeyCustomer);
    plain("releaseopportunity", &S::release);
    plain("temptoprivate", &S::transfer);
    plain("adduser", &S::addUser);
    plain("vipbusinessbinduser", &S::addKeyCustomerUser);
    plain("addopportunity", &S::addOpportunity);
    plain("addvipbusiness", &S::addKeyCustomer);
}

// Returns a copy, so the caller can go on using the rows after the lock is released. An unknown
// owner and an empty pool give the same result.
std::vector<kit::Json> OpportunityService::pool(const std::string& ownerId, int libraryType) const {
    const std::lock_guard lock(mutex_);
    const auto book = books_.find(ownerId);
    if (book == books_.end()) return {};
    const auto rows = book->second.pools.find(libraryType);
    return rows == book->second.pools.end() ? std::vector<kit::Json>() : rows->second;
}

// A copy in stored order, with later additions at the end; keyCustomerList sends the reverse.
std::vector<kit::Json> OpportunityService::keyCustomers(const std::string& ownerId) const {
    const std::lock_guard lock(mutex_);
    const auto book = books_.find(ownerId);
    return book == books_.end() ? std::vector<kit::Json>() : book->second.keyCustomers;
}

// Finds the signed-in account's book and makes sure the request speaks for that account: each
// listed field must equal the account's crmId or userId, as its Id says. On failure it returns
// null and leaves the reply in `refusal`, which is "expired" without a session and "account
// mismatch" for a wrong id or an account that has no book. Use the pointer only while holding
// mutex_.
OpportunityService::Book* OpportunityService::bookFor(const ApiRequest& request,
                                                     const SampleAccounts::Account* account,
                                                     std::initializer_list<std::pair<const char*, Id>> ids,
                                                     kit::Json& refusal) {
    if (!account) {
        refusal = ApiReply::expired();
        return nullptr;
    }
    const std::string crmId = opportunityCrmId(*account);
    const auto book = books_.find(crmId);
    bool matches = book != books_.end();
    for (const auto& [key, id] : ids) {
        if (ApiReply::text(request, key) != (id == Id::Crm ? crmId : account->userId)) matches = false;
    }
    if (!matches) {
        refusal = ApiReply::refuse(ApiReply::kAccountMismatch);
        return nullptr;
    }
    // `matches` can only be true if the book was found, so the iterator may be dereferenced here.
    return &book->second;
}

kit::Json OpportunityService::libraryList(const ApiRequest& request, const SampleAccounts::Account* account,
                                          int libraryType) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto page = opportunityPage(request);
    const auto sortKey = ApiReply::integer(ApiReply::text(request, "businessTimeType"));
    const std::string timeKey = opportunityTimeKey(sortKey.value_or(0));
    if (!page || timeKey.empty()) return ApiReply::refuse(kOpportunityBadParameters);
    // Sorting works on a copy, so the pool itself keeps the order in which its rows were added.
    std::vector<kit::Json> rows = book->pools[libraryType];
    std::stable_sort(rows.begin(), rows.end(), [&](const kit::Json& a, const kit::Json& b) {
        // Times written as now() writes them are zero-padded with the year first, so comparing the
        // text compares the time, and an empty time sorts last. Equal times are likely at minute
        // precision; they fall back to the id, also as text, so "9" comes before "10". Without
        // this tie-break the order would depend on the pool's own.
        const auto ta = SampleFile::text(a, timeKey), tb = SampleFile::text(b, timeKey);
        return ta != tb ? ta > tb : SampleFile::text(a, "id") > SampleFile::text(b, "id");
    });
    auto list = kit::Json::array();
    for (const auto& row : opportunityPageOf(rows, page->first, page->second)) {
        list.push_back({{"id", row.value("id", "")},
                        {"businessTime", row.value(timeKey, "")},
                        {"customerName", row.value("customerName", "")},
                        {"name", row.value("name", "")},
                        {"stageName", row.value("stageName", "")}});
    }
    return ApiReply::ok({{"list", std::move(list)}, {"releaseTypes", releaseTypes_}});
}

kit::Json OpportunityService::keyCustomerList(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}}, refusal);
    if (!book) return refusal;
    const auto page = opportunityPage(request);
    if (!page) return ApiReply::refuse(kOpportunityBadParameters);
    // Newest first.
    std::vector<kit::Json> rows(book->keyCustomers.rbegin(), book->keyCustomers.rend());
    // The stored records go out whole, while libraryList picks a few fields. addKeyCustomer
    // appends, so the reversed copy starts with the latest addition.
    return ApiReply::ok({{"data", opportunityPageOf(rows, page->first, page->second)}});
}

kit::Json OpportunityService::deleteKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}}, refusal);
    if (!book) return refusal;
    auto& rows = book->keyCustomers;
    const auto vipId = ApiReply::text(request, "vipId");
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.value("vipId", "") == vipId; });
    // A record without a vipId reads as empty text, so an empty request value has to be refused
    // here or it would delete such a record.
    if (vipId.empty() || found == rows.end()) return ApiReply::refuse(kNoKeyCustomer);
    rows.erase(found);
    return ApiReply::message("删除成功");
}

kit::Json OpportunityService::detail(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    // The opportunity may lie in any of this account's pools. One that belongs to another
    // account's book is simply not found.
    const auto where = locate(*book, ApiReply::text(request, "opportunityId"));
    if (!where) return ApiReply::refuse(kNoOpportunity);
    const auto& row = book->pools[where->first][where->second];
    kit::Json detail = {
        {"basicLeadId", row.value("basicLeadId", "")},       {"contactName", row.value("contactName", "")},
        {"customerId", row.value("customerId", "")},         {"customerName", row.value("customerName", "")},
        {"mobilePhone", row.value("mobilePhone", "")},       {"customerTelephone", row.value("customerTelephone", "")},
        {"userlist", row.value("users", kit::Json::array())}};
    return ApiReply::ok({{"detail", std::move(detail)}});
}

// Sends the stored record unchanged, including the bindusers that addKeyCustomerUser adds.
kit::Json OpportunityService::keyCustomerDetail(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}}, refusal);
    if (!book) return refusal;
    const auto vipId = ApiReply::text(request, "vipId");
    for (const auto& row : book->keyCustomers) {
        if (row.value("vipId", "") == vipId) return ApiReply::ok({{"data", row}});
    }
    return ApiReply::refuse(kNoKeyCustomer);
}

// Builds the long form of one opportunity from the stored row, the signed-in account, the book's
// city and fixed values such as levelId 2, statusId 1 and industryId "12", which are the same for
// every opportunity. Fields a row lacks fall back to a default, so rows made by addOpportunity,
// which have no industryName, are answered too.
kit::Json OpportunityService::moreInfo(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto where = locate(*book, ApiReply::text(request, "opportunityId"));
    if (!where) return ApiReply::refuse(kNoOpportunity);
    const auto& row = book->pools[where->first][where->second];
    // The pool number decides the name: 5 is the temporary library, 6 the private one, and what
    // remains is the public pool 2.
    const char* libraryName = where->first == 5 ? "临时库" : (where->first == 6 ? "私有库" : "公海");
    kit::Json base = {{"basicLeadId", row.value("basicLeadId", "")},
                      {"ownerId", opportunityCrmId(*account)},
                      {"levelId", 2},
                      {"ownerName", SampleFile::text(account->user, "realname")},
                      {"libraryTypeName", libraryName},
                      {"customerTelephone", row.value("customerTelephone", "")},
                      {"stageName", row.value("stageName", "")},
                      {"productLineName", account->productLine == 100002 ? "招聘" : "黄页"},
                      {"custTypeId", row.value("custTypeId", 1)},
                      {"customerId", row.value("customerId", "")},
                      {"levelName", "B类客户"},
                      {"name", row.value("name", "")},
                      {"statusId", 1},
                      {"cityId", std::to_string(account->ownCityId)},
                      {"productLineId", account->productLine},
                      {"stageId", row.value("stageId", 0)},
                      {"statusName", "跟进中"},
                      {"industryName", row.value("industryName", "")},
                      {"cityName", book->cityName},
                      {"customerName", row.value("customerName", "")},
                      {"industryId", "12"}};
    // The extra braces make an array holding a single object. A reply has exactly one contact and
    // one follow-up record, both made from the same row.
    kit::Json contacts = kit::Json::array({{{"fullName", row.value("contactName", "")},
                                            {"mobilePhone", row.value("mobilePhone", "")},
                                            {"telephone", row.value("customerTelephone", "")},
                                            {"emailAddress", ""}}});
    kit::Json records = kit::Json::array({{{"stageId", row.value("stageId", 0)},
                                           {"previousStageId", 10},
                                           {"title", "电话回访"},
                                           {"createdByName", SampleFile::text(account->user, "realname")},
                                           {"createdOn", row.value("followTime", "")},
                                           {"createdByBspId", account->userId},
                                           {"subject", "客户有意向，约定再次沟通"}}});
    kit::Json other = {{"releasedNumber", 1}, {"customerAddress", book->cityName + "市"}, {"hitTimes", 3},
                       {"dateToBeReleased", ""}, {"lastestReleasedTime", row.value("releaseTime", "")},
                       {"createdOn", row.value("createTime", "")}, {"currentDataSourceName", row.value("source", "")},
                       {"refreshTime", row.value("refreshTime", "")}};
    return ApiReply::ok({{"infotype", 1}, {"baseinfo", std::move(base)}, {"contcatinfo", std::move(contacts)},
                         {"followrecordinfo", std::move(records)}, {"otherinfo", std::move(other)}});
}

// Takes an opportunity out of pool 2 into 5 or 6. A target of 2, or a row that already lies in 5
// or 6, gets the same reply as an unknown id. The limit of pool 6 is left to move.
kit::Json OpportunityService::bind(const ApiRequest& request, const SampleAccounts::Account* account, int libraryType) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto id = ApiReply::text(request, "opportunityId");
    const auto where = locate(*book, id);
    if (libraryType == 2 || !where || where->first != 2) return ApiReply::refuse(kNoOpportunity);
    return move(*book, id, libraryType);
}

// Turns a key customer into an opportunity: a new row goes into the chosen pool and the key
// customer record is erased. Both ids of the account, userId and crmId, must match, since the two
// lists are otherwise reached by different ones.
kit::Json OpportunityService::bindKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account,
                                              int libraryType) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}, {"crmId", Id::Crm}}, refusal);
    if (!book) return refusal;
    auto& rows = book->keyCustomers;
    const auto vipId = ApiReply::text(request, "vipId");
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.value("vipId", "") == vipId; });
    if (libraryType == 2 || vipId.empty() || found == rows.end()) return ApiReply::refuse(kNoKeyCustomer);
    // The refusals come before the counter and the lists are touched, so a refused request leaves
    // the customer where it was. Only pool 6 has a limit: with a capacity of 30, a 31st row is
    // refused.
    if (libraryType == 6 && book->pools[6].size() >= privatePoolCapacity_) return ApiReply::refuse(kPrivatePoolFull);
    // addKeyCustomer stores custTypeId as text, while opportunity rows hold the number 1 or 0,
    // hence the conversion below. The type also picks the customer's name: custName for "1",
    // otherwise the contact's name.
    const bool enterprise = found->value("custTypeId", "") == "1";
    const std::string customer = found->value(enterprise ? "custName" : "contactFullName", "");
    // With nextId_ at 500 the row gets id "500", basicLeadId "L500" and customerId "C500".
    const std::string id = std::to_string(nextId_++);
    const std::string time = now();
    book->pools[libraryType].push_back({{"id", id}, {"basicLeadId", "L" + id}, {"customerId", "C" + id},
                                        {"customerName", customer}, {"name", customer + "-重点客户转化"},
                                        {"stageId", 10}, {"stageName", "初步接触"},
                                        {"contactName", found->value("contactFullName", "")},
                                        {"mobilePhone", found->value("telephone", "")}, {"customerTelephone", ""},
                                        {"custTypeId", enterprise ? 1 : 0}, {"source", "重点客户"},
                                        {"followTime", time}, {"releaseTime", ""}, {"refreshTime", time},
                                        {"createTime", time}, {"users", kit::Json::array()}});
    // Erased last, because `found` still supplies fields for the new row above.
    rows.erase(found);
    return ApiReply::message("绑定成功");
}

// Moves an opportunity from pool 5 or 6 to pool 2. The reason must equal the releaseTypesid of a
// loaded release type; it is checked but not stored in the row.
kit::Json OpportunityService::release(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto id = ApiReply::text(request, "opportunityId");
    const auto where = locate(*book, id);
    if (!where || where->first == 2) return ApiReply::refuse(kNoOpportunity);
    const auto reason = ApiReply::text(request, "reasonNo");
    const bool known = std::any_of(releaseTypes_.begin(), releaseTypes_.end(),
                                   [&](const auto& type) { return type.value("releaseTypesid", "") == reason; });
    if (!known) return ApiReply::refuse(kNoReason);
    auto& row = book->pools[where->first][where->second];
    // Stamped before the move, because afterwards `row` no longer refers to this opportunity. move
    // has no ground to refuse here: the id was found under the same lock, and pool 2 has no limit.
    row["releaseTime"] = now();
    return move(*book, id, 2);
}

// Only the step from pool 5 to pool 6 is possible here. If pool 6 is full, move refuses and the
// row stays in 5.
kit::Json OpportunityService::transfer(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto id = ApiReply::text(request, "opportunityId");
    const auto where = locate(*book, id);
    if (!where || where->first != 5) return ApiReply::refuse(kNoOpportunity);
    return move(*book, id, 6);
}

// Adds a user name to the opportunity with the given basicLeadId, whichever pool it is in. The
// reply carries the new user because its id is made here.
kit::Json OpportunityService::addUser(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerBspId", Id::User}}, refusal);
    if (!book) return refusal;
    const auto leadId = ApiReply::text(request, "basicLeadId");
    const auto name = kit::trimWhitespaceAndNewlines(ApiReply::text(request, "userName"));
    if (name.empty()) return ApiReply::refuse(kMissingUserName);
    for (auto& [type, rows] : book->pools) {
        for (auto& row : rows) {
            // A row without a basicLeadId reads as empty text, so an empty leadId must match
            // nothing.
            if (leadId.empty() || row.value("basicLeadId", "") != leadId) continue;
            // operator[] creates a null entry when the row has no users; that, or any other value
            // that is not an array, is replaced by an empty list before use.
            auto& users = row["users"];
            if (!users.is_array()) users = kit::Json::array();
            for (const auto& user : users) {
                // The request's name was trimmed above and is compared exactly, so " abc " meets
                // an existing "abc" while "ABC" counts as another user.
                if (user.value("name", "") == name) return ApiReply::refuse(kUserExists);
            }
            // With nextId_ at 500 the id is "7000500". The counter is shared with the opportunity
            // ids, so those skip a number for each user added.
            kit::Json user = {{"id", std::to_string(7000000 + nextId_++)}, {"name", name}, {"userZovatgye", 0.0},
                              {"userZovaye", 0.0}};
            users.push_back(user);
            return ApiReply::ok({{"adduserinfo", std::move(user)}});
        }
    }
    return ApiReply::refuse(kNoOpportunity);
}

kit::Json OpportunityService::addKeyCustomerUser(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}}, refusal);
    if (!book) return refusal;
    const auto vipId = ApiReply::text(request, "vipId");
    const auto name = kit::trimWhitespaceAndNewlines(ApiReply::text(request, "bindUserName"));
    const auto site = ApiReply::text(request, "bindUserType");
    if (name.empty()) return ApiReply::refuse(kMissingUserName);
    if (site != "0" && site != "1") return ApiReply::refuse(kOpportunityBadParameters);
    for (auto& row : book->keyCustomers) {
        if (row.value("vipId", "") != vipId) continue;
        auto& bound = row["bindusers"];
        if (!bound.is_array()) bound = kit::Json::array();
        // Name and site are stored as one string, for example "abc-1". Only the same pair is a
        // duplicate, so "abc-0" may stand beside it.
        const std::string entry = name + "-" + site;
        if (std::find(bound.begin(), bound.end(), kit::Json(entry)) != bound.end())
            return ApiReply::refuse(kUserExists);
        bound.push_back(entry);
        return ApiReply::message("添加成功");
    }
    return ApiReply::refuse(kNoKeyCustomer);
}

kit::Json OpportunityService::addOpportunity(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"ownerId", Id::Crm}}, refusal);
    if (!book) return refusal;
    const auto libraryType = ApiReply::text(request, "libTypeValue");
    // Pool 2 is not accepted as a target for a new opportunity. With just two texts let through,
    // the choice of `type` below needs no parsing.
    if (libraryType != "5" && libraryType != "6") return ApiReply::refuse(kOpportunityBadParameters);
    const bool enterprise = ApiReply::text(request, "custTypeId") == "1";
    // Contact and telephone are needed for every customer, custName only when custTypeId is "1".
    // Any other custTypeId, or none, is treated as not an enterprise.
    if (opportunityBlank(request, "contactFullName") || opportunityBlank(request, "telephone") ||
        (enterprise && opportunityBlank(request, "custName"))) {
        return ApiReply::refuse(kMissingFields);
    }
    const int type = libraryType == "5" ? 5 : 6;
    // Comes after the field checks, so an incomplete request hears about its fields first, and
    // before an id is used up.
    if (type == 6 && book->pools[6].size() >= privatePoolCapacity_) return ApiReply::refuse(kPrivatePoolFull);
    const std::string customer = ApiReply::text(request, enterprise ? "custName" : "contactFullName");
    const std::string id = std::to_string(nextId_++);
    const std::string time = now();
    // The row has the same keys as the one bindKeyCustomer writes, with another name suffix and
    // source; keep the two in step, because the lists and detail replies read both alike.
    // releaseTime stays empty until release() stamps it.
    book->pools[type].push_back({{"id", id},
                                 {"basicLeadId", "L" + id},
                                 {"customerId", "C" + id},
                                 {"customerName", customer},
                                 {"name", customer + "-新录入商机"},
                                 {"stageId", 10},
                                 {"stageName", "初步接触"},
                                 {"contactName", ApiReply::text(request, "contactFullName")},
                                 {"mobilePhone", ApiReply::text(request, "telephone")},
                                 {"customerTelephone", ""},
                                 {"custTypeId", enterprise ? 1 : 0},
                                 {"source", "销售录入"},
                                 {"followTime", time},
                                 {"releaseTime", ""},
                                 {"refreshTime", time},
                                 {"createTime", time},
                                 {"users", kit::Json::array()}});
    return ApiReply::message("录入成功");
}

// Adds a key customer under the vipId the caller supplies, which must not yet be in this account's
// list. Once deleteKeyCustomer or bindKeyCustomer has removed a record, its vipId can be used
// again.
kit::Json OpportunityService::addKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account) {
    const std::lock_guard lock(mutex_);
    kit::Json refusal;
    Book* book = bookFor(request, account, {{"userId", Id::User}}, refusal);
    if (!book) return refusal;
    const auto vipId = ApiReply::text(request, "vipId");
    const bool enterprise = ApiReply::text(request, "custTypeId") == "1";
    if (opportunityBlank(request, "vipId") || opportunityBlank(request, "contactFullName") ||
        opportunityBlank(request, "telephone") || (enterprise && opportunityBlank(request, "custName"))) {
        return ApiReply::refuse(kMissingFields);
    }
    for (const auto& row : book->keyCustomers) {
        if (row.value("vipId", "") == vipId) return ApiReply::refuse(kKeyCustomerExists);
    }
    // userId is taken from the account. The first ten characters of now() are the date,
    // YYYY-MM-DD.
    kit::Json record = {{"vipId", vipId}, {"userId", account->userId}, {"addDate", now().substr(0, 10)},
                        {"bindusers", kit::Json::array()}};
    for (const char* key : {"cityId", "cityName", "productLineId", "productLineName", "custTypeId", "custName",
                            "contactFullName", "telephone", "custAddress"}) {
        // These fields are all kept as text, custTypeId included, which bindKeyCustomer later
        // compares with "1".
        record[key] = ApiReply::text(request, key);
    }
    book->keyCustomers.push_back(std::move(record));
    return ApiReply::message("录入成功");
}

// Gives the pool number and the row's index in that pool. The index goes stale as soon as a row is
// erased, so use it under the same lock. An empty id finds nothing, or it would match rows stored
// without one.
std::optional<std::pair<int, std::size_t>> OpportunityService::locate(const Book& book, const std::string& id) {
    if (id.empty()) return std::nullopt;
    for (const auto& [type, rows] : book.pools) {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].value("id", "") == id) return std::make_pair(type, index);
        }
    }
    return std::nullopt;
}

// Moves a row to the end of another pool. Both refusals come before anything is taken out, so a
// failed move leaves the book as it was. Which moves are allowed is for the caller to check.
kit::Json OpportunityService::move(Book& book, const std::string& id, int toLibraryType) {
    const auto where = locate(book, id);
    if (!where) return ApiReply::refuse(kNoOpportunity);
    if (toLibraryType == 6 && book.pools[6].size() >= privatePoolCapacity_) return ApiReply::refuse(kPrivatePoolFull);
    auto& from = book.pools[where->first];
    // The row is taken into a local first; erase then closes the gap and shifts the indexes of the
    // rows behind it.
    kit::Json row = std::move(from[where->second]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(where->second));
    row["refreshTime"] = now();
    // Both times get the same text, so the row moves up in lists sorted by either. createTime and
    // releaseTime are left alone.
    row["followTime"] = row["refreshTime"];
    book.pools[toLibraryType].push_back(std::move(row));
    return ApiReply::message("操作成功");
}

// Adds 8 hours to the clock and formats the result as UTC, which gives Beijing time whatever zone
// the machine is set to. Changes within the same minute get equal text, and libraryList then
// orders them by id.
std::string OpportunityService::now() {
    // Beijing time, to the minute, as the sample data writes it.
    const auto seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + 8 * 3600;
    std::tm parts{};
    // gmtime_r fills the local `parts`, whereas gmtime would use a buffer shared with other
    // callers.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

}  // namespace sandbox
