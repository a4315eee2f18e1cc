/*
 * Assembles the API from its data folder and ties URL patterns to its methods. load() reads the
 * data sources in turn and moves them into one object; registerRoutes() then hands the sink a
 * method, a pattern and a callable for each route. The callables share ownership of the object, so
 * it lives at least as long as the sink keeps one of them.
 */
#include "sandbox/SampleApi.h"

#include "sandbox/SandboxCrypto.h"

namespace sandbox {

// The first source that fails ends the load with null, and the ones after it are not read.
std::shared_ptr<SampleApi> SampleApi::load(const std::filesystem::path& dataFolder, EVP_PKEY* signInKey,
                                           std::string& error) {
    auto accounts = SampleAccounts::load(dataFolder, error);
    if (!accounts) return nullptr;
    auto cities = CityDirectory::load(dataFolder, error);
    if (!cities) return nullptr;
    auto categories = CategoryDirectory::load(dataFolder, error);
    if (!categories) return nullptr;
    auto statistics = StatisticsSource::load(dataFolder, error);
    if (!statistics) return nullptr;
    // Shops come after cities and categories because their loading needs both.
    auto shops = ShopDirectory::load(dataFolder, *cities, *categories, error);
    if (!shops) return nullptr;
    auto merchants = MerchantRecords::load(dataFolder, error);
    if (!merchants) return nullptr;
    auto prices = PriceTable::load(dataFolder, error);
    if (!prices) return nullptr;
    // The key is tested after the data, so with both at fault the data error is the one reported.
    if (!signInKey) {
        error = "sandbox: no sign-in key to read passwords with";
        return nullptr;
    }
    // The sources are moved, not copied, and the locals must not be used after this. The result
    // has to be a shared_ptr, as registerRoutes() calls shared_from_this().
    return std::shared_ptr<SampleApi>(new SampleApi(signInKey, std::move(*accounts), std::move(*cities),
                                                    std::move(*categories), std::move(*statistics), std::move(*shops),
                                                    std::move(merchants), std::move(*prices)));
}

// The last member is not loaded but drawn at random, 32 bytes for each object, so a value made
// with it does not carry over to another run.
SampleApi::SampleApi(EVP_PKEY* signInKey, SampleAccounts accounts, CityDirectory cities, CategoryDirectory categories,
                     StatisticsSource statistics, ShopDirectory shops, std::unique_ptr<MerchantRecords> merchants,
                     PriceTable prices)
    : signInKey_(signInKey),
      accounts_(std::move(accounts)),
      cities_(std::move(cities)),
      categories_(std::move(categories)),
      statistics_(std::move(statistics)),
      shops_(std::move(shops)),
      merchants_(std::move(merchants)),
      prices_(std::move(prices)),
      creditSignKey_(SandboxCrypto::randomBytes(32)) {}

const SampleAccounts::Account* SampleApi::sessionOf(const ApiRequest& request) const {
    return sessions_.account(request.deviceId);
}

void SampleApi::registerRoutes(const RouteSink& sink) {
    using Kind = StatisticsSource::Kind;
    // This needs an object already owned by a shared_ptr, so the routes cannot be registered from
    // the constructor, where the call would throw.
    const std::shared_ptr<SampleApi> self = shared_from_this();
    // `member` may be a mem_fn or a lambda, as long as it takes the API and the request. The inner
    // callable captures by value because the sink may keep it after this function has returned and
    // its locals are gone.
    const auto route = [&](const char* method, const std::string& pattern, auto member) {
        sink(method, pattern, [self, member](const ApiRequest& request) { return member(*self, request); });
    };
    // Builds one route of a signed number and five non-empty elements, so
    // "api/phone/pv/daypv/3/a/b/c/d/e/ios" matches. The path alone selects the kind, which is
    // fixed in the lambda when the route is made.
    const auto statistic = [&](const std::string& path, Kind kind) {
        route("GET", path + "/(-?[0-9]+)/([^/]+)/([^/]+)/([^/]+)/([^/]+)/([^/]+)/ios",
              [kind](SampleApi& api, const ApiRequest& request) { return api.statistic(request, kind); });
    };

    route("POST", "api/phone/login/ios", std::mem_fn(&SampleApi::signIn));
    route("GET", "api/phone/utils/allcities/([^/]+)/ios", std::mem_fn(&SampleApi::allCityList));
    route("GET", "api/phone/utils/cities/(-?[0-9]+)/([^/]+)/ios", std::mem_fn(&SampleApi::cityList));
    route("GET", "api/phone/utils/cates/(-?[0-9]+)/([^/]+)/ios", std::mem_fn(&SampleApi::cateList));

    statistic("api/phone/pv/daypv", Kind::DailyPageViews);
    statistic("api/phone/pv/avercomparepv", Kind::PageViewComparison);
    statistic("api/phone/resume/resumenum/active", Kind::ActiveResumes);
    statistic("api/phone/resume/resumenum/delivery", Kind::DeliveredResumes);
    statistic("api/phone/resume/resumenum/avercompare", Kind::ResumeComparison);

    // The category element is empty, and so folded away, for a user without a category path.
    route("GET",
          "api/phone/enterprise/peers/(-?[0-9]+)/([^/]+)/([^/]+)/(-?[0-9]+)/(?:([^/]+)/)?(-?[0-9]+)/(-?[0-9]+)/ios",
          std::mem_fn(&SampleApi::shopsAround));
    // All six elements are required here: an empty one would leave the path one element short, and
    // the pattern would not match.
    route("GET", "api/phone/enterprise/details/(-?[0-9]+)/(-?[0-9]+)/(-?[0-9]+)/([^/]+)/([^/]+)/(-?[0-9]+)/ios",
          std::mem_fn(&SampleApi::shopDetail));

    // The POST paths are fixed text without groups, so their handlers get no values from the path.
    route("POST", "api/phone/enterprise_info/get_info", std::mem_fn(&SampleApi::companyInfo));
    route("POST", "api/phone/paperscheck/bodyauth", std::mem_fn(&SampleApi::identityLookup));
    route("POST", "api/phone/paperscheck/checkuserbind", std::mem_fn(&SampleApi::bindCheck));
    route("POST", "api/phone/paperscheck/checkuserauth", std::mem_fn(&SampleApi::authCheck));
    route("POST", "api/phone/paperscheck/checkusermobile", std::mem_fn(&SampleApi::mobileCheck));
    route("POST", "api/phone/paperscheck/supplybodyauthdata", std::mem_fn(&SampleApi::certificationReport));
    route("POST", "api/phone/paperscheck/license", std::mem_fn(&SampleApi::licenceUpload));
    route("POST", "api/phone/paperscheck/realnameauth", std::mem_fn(&SampleApi::identityUpload));

    // The spelling "promotoin" is part of the path that is matched, so changing it would turn away
    // requests that use it. Unlike the other GET routes, this one does not end in "ios".
    route("GET", "api/phone/promotoin/(-?[0-9]+)/([^/]+)/([^/]+)", std::mem_fn(&SampleApi::priceList));
    route("POST", "api/phone/log/logupload", std::mem_fn(&SampleApi::logUpload));
}

}  // namespace sandbox
