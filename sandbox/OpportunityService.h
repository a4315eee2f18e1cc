#pragma once

#include "platform/core/Json.h"
#include "sandbox/ApiRequest.h"
#include "sandbox/SampleAccounts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The opportunity CRM of the sample accounts (opportunities.json), under "api/phone/opportunity/":
// the temporary (library type 5), private (6) and public-sea (2) pools and the key customers of
// each salesperson, paged and sorted by one of the four times (5 follow-up, 3 release, 2 refresh,
// 1 creation); an opportunity's detail and further information; and the operations that change a
// salesperson's pools: entering an opportunity or a key customer, deleting a key customer,
// binding, releasing, moving from the temporary into the private pool and adding accounts.
//
// Every endpoint needs a signed-in device (else "ret" 8), and the ids a request names
// (ownerId, crmId, userId, ownerBspId) must be that account's, else it is refused. The state
// lives in memory per sandbox; handlers run on the server's threads and take one lock.
class OpportunityService : public std::enable_shared_from_this<OpportunityService> {
public:
    using SessionLookup = std::function<const SampleAccounts::Account*(const ApiRequest&)>;
    using RouteSink = std::function<void(std::string method, std::string pattern, ApiHandler handler)>;

    static constexpr const char* kNoOpportunity = "商机不存在";
    static constexpr const char* kNoKeyCustomer = "重点客户不存在";
    static constexpr const char* kPrivatePoolFull = "私有库已满，请先释放商机";
    static constexpr const char* kNoReason = "请选择释放原因";
    static constexpr const char* kMissingFields = "请填写完整的客户信息";
    static constexpr const char* kKeyCustomerExists = "该重点客户已存在";
    static constexpr const char* kUserExists = "该用户已添加";
    static constexpr const char* kMissingUserName = "请输入用户名";

    // Reads opportunities.json from the data folder. On failure returns null with `error` set.
    static std::shared_ptr<OpportunityService> load(const std::filesystem::path& dataFolder, std::string& error);

    // Hands the endpoints to the sink; the handlers hold this service and ask `sessionOf` which
    // account a request's device signed in as.
    void registerRoutes(const RouteSink& sink, SessionLookup sessionOf);

    // The rows of a pool (5, 6 or 2) of the salesperson with that CRM id, in stored order; for tests.
    std::vector<kit::Json> pool(const std::string& ownerId, int libraryType) const;
    std::vector<kit::Json> keyCustomers(const std::string& ownerId) const;

private:
    struct Book {
        std::string userId;
        std::string cityName;
        std::map<int, std::vector<kit::Json>> pools;  // by library type
        std::vector<kit::Json> keyCustomers;
    };

    OpportunityService() = default;

    // Which of the account's ids a request parameter must carry.
    enum class Id { Crm, User };

    // The book of the signed-in account when each named parameter carries that account's id
    // (called under the lock); otherwise null, with the reply to give (expired or refused).
    Book* bookFor(const ApiRequest& request, const SampleAccounts::Account* account,
                  std::initializer_list<std::pair<const char*, Id>> ids, kit::Json& refusal);

    kit::Json libraryList(const ApiRequest& request, const SampleAccounts::Account* account, int libraryType);
    kit::Json keyCustomerList(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json deleteKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json detail(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json keyCustomerDetail(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json moreInfo(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json bind(const ApiRequest& request, const SampleAccounts::Account* account, int libraryType);
    kit::Json bindKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account, int libraryType);
    kit::Json release(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json transfer(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json addUser(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json addKeyCustomerUser(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json addOpportunity(const ApiRequest& request, const SampleAccounts::Account* account);
    kit::Json addKeyCustomer(const ApiRequest& request, const SampleAccounts::Account* account);

    // Finds an opportunity in any of the book's pools: (library type, index).
    static std::optional<std::pair<int, std::size_t>> locate(const Book& book, const std::string& id);
    // Moves the opportunity into the pool, with a new refresh time; refuses a full private pool.
    kit::Json move(Book& book, const std::string& id, int toLibraryType);
    static std::string now();

    kit::Json releaseTypes_;
    std::size_t privatePoolCapacity_ = 30;
    mutable std::mutex mutex_;
    std::map<std::string, Book> books_;  // by CRM id
    std::int64_t nextId_ = 990001;
};

}  // namespace sandbox
