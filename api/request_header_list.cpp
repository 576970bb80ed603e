#include "api/request_header_list.h"

RequestHeaderList::RequestHeaderList(CURL* handle, const std::string& line) : m_handle(handle) {
    if (line.empty()) {
        return;
    }
    m_list = curl_slist_append(nullptr, line.c_str());
    if (m_list != nullptr) {
        curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_list);
    }
}

void RequestHeaderList::release() {
    if (m_list == nullptr) {
        return;
    }
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_slist_free_all(m_list);
    m_list = nullptr;
}
