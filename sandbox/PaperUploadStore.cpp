/*
 * Vets the photo parts of an upload and holds accepted uploads in a bounded in-memory queue.
 * checkPhotos touches no stored state and has to come before keep, which repeats none of its
 * checks. The queue is the only shared state, and keep and uploads both lock the mutex around it.
 */
#include "sandbox/PaperUploadStore.h"

#include "platform/core/Text.h"
#include "platform/graphics/ImageCodec.h"
#include "sandbox/ApiReply.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace sandbox {

std::optional<std::string> PaperUploadStore::checkPhotos(const ApiRequest& request,
                                                         const std::vector<std::string>& parts) {
    // Foreign part names are refused first, so one extra file fails a request whose expected
    // photos are all present.
    for (const auto& [name, file] : request.files) {
        if (std::find(parts.begin(), parts.end(), name) == parts.end()) return "无法识别的上传内容";
    }
    for (const auto& part : parts) {
        if (request.files.count(part) != 1) return "请上传完整的证件照片";
        const ApiRequest::File& file = request.files.find(part)->second;
        if (file.content.size() > kMaxPartBytes) return "证件照片过大";
        // Parameters after a semicolon, case and outer blanks don't count: "image/JPEG; q=1"
        // becomes "image/jpeg". Without a semicolon, find gives npos and substr keeps the whole
        // text.
        const std::string type = kit::toLower(kit::trimWhitespace(file.contentType.substr(0, file.contentType.find(';'))));
        if (type != "image/jpeg") return "证件照片须为JPEG格式";
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.content.data()),
                                                  file.content.size());
        // The decoder makes do with a cut-off picture; a whole one ends with its end marker.
        if (!ApiReply::isJpeg(file.content) || !file.content.ends_with("\xFF\xD9") ||
            kit::ImageCodec::decode(bytes).error != kit::ImageCodec::Error::None) {
            return "证件照片无法识别";
        }
    }
    return std::nullopt;
}

void PaperUploadStore::keep(const ApiRequest& request, const std::string& account,
                            const std::vector<std::string>& parts) {
    // The copy, photos included, is built before locking, so other threads don't wait for it.
    Upload upload;
    upload.deviceId = request.deviceId;
    upload.account = account;
    upload.papersType = ApiReply::text(request, "papersType");
    upload.fields = request.parameters;
    for (const auto& part : parts) {
        if (const ApiRequest::File* file = ApiReply::file(request, part)) upload.photos.emplace(part, *file);
    }
    std::lock_guard lock(mutex_);
    // At 50 kept uploads the oldest makes room before the new one goes in, so the queue never
    // exceeds the limit.
    if (uploads_.size() == kKeptUploads) uploads_.pop_front();
    uploads_.push_back(std::move(upload));
}

std::vector<PaperUploadStore::Upload> PaperUploadStore::uploads() const {
    std::lock_guard lock(mutex_);
    return {uploads_.begin(), uploads_.end()};
}

}  // namespace sandbox
