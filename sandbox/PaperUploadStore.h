#pragma once

#include "sandbox/ApiRequest.h"

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The document photos of the qualification check's uploads: checks the file parts of a request
// and keeps what it accepts (the most recent uploads, in memory) for the operator's review and
// for tests. Thread-safe.
//
// A request must carry exactly the named file parts, each once and no other: each of content
// type image/jpeg, at most kMaxPartBytes, and a whole JPEG (to its end marker) that decodes
// within the decoder's size limits.
class PaperUploadStore {
public:
    struct Upload {
        std::string deviceId;
        std::string account;                       // the salesperson's account name ("oa")
        std::string papersType;
        std::multimap<std::string, std::string> fields;  // the text parts as sent
        std::map<std::string, ApiRequest::File> photos;  // by part name, as received
    };

    static constexpr std::size_t kKeptUploads = 50;
    static constexpr std::size_t kMaxPartBytes = 10u << 20;

    // The refusal text for the request's file parts, or nothing when they are what `parts` names.
    static std::optional<std::string> checkPhotos(const ApiRequest& request, const std::vector<std::string>& parts);

    // Keeps an accepted upload.
    void keep(const ApiRequest& request, const std::string& account, const std::vector<std::string>& parts);
    std::vector<Upload> uploads() const;

private:
    mutable std::mutex mutex_;
    std::deque<Upload> uploads_;
};

}  // namespace sandbox
