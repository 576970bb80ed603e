#include "bench/data/timeline_page.h"

#include <cstdint>
#include <string_view>

namespace {

// Small deterministic generator, so every run parses the same page.
class Dice {
public:
    std::uint32_t next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t m_state = 0x5eed;
};

constexpr std::string_view kWords[] = {
    "the",     "release", "of",    "our",      "new",    "client", "is",       "out",
    "today",   "thanks",  "to",    "everyone", "who",    "tested", "early",    "builds",
    "weather", "looks",   "great", "for",      "a",      "walk",   "downtown", "coffee",
    "meeting", "notes",   "about", "open",     "source", "and",    "friends",  "music"};

class PageWriter {
public:
    explicit PageWriter(std::string& out) : m_out(out) {}

    void tweet(int index, bool withRetweet) {
        const std::uint64_t id = 1740000000000000000ULL + static_cast<std::uint64_t>(index) * 7919;
        m_out += '{';
        tweetFields(id, index, withRetweet ? "RT @orig_" : "");
        if (withRetweet) {
            m_out += R"(,"retweeted_status":{)";
            tweetFields(id - 5000000, index + 1000, "");
            closeTweet(false);
            m_out += '}';
        }
        closeTweet(withRetweet);
        m_out += '}';
    }

private:
    void number(std::uint64_t n) { m_out += std::to_string(n); }

    void tweetFields(std::uint64_t id, int seed, std::string_view prefix) {
        const int links = static_cast<int>(m_dice.below(3));
        const bool photo = m_dice.below(2) == 0;
        const int mentions = static_cast<int>(m_dice.below(5));

        // The text: words, then the links, then the photo's own link.
        std::string text(prefix);
        if (!prefix.empty()) {
            text += std::to_string(seed) + ": ";
        }
        const int words = 16 + static_cast<int>(m_dice.below(32));
        for (int w = 0; w < words; ++w) {
            text += kWords[m_dice.below(std::size(kWords))];
            text += ' ';
        }
        std::string urls;
        for (int l = 0; l < links; ++l) {
            const std::size_t start = text.size();
            const std::string shortUrl = "https://t.co/l" + std::to_string(seed * 10 + l);
            text += shortUrl + ' ';
            if (l > 0) {
                urls += ',';
            }
            urls += R"({"url":")" + shortUrl +
                    R"(","expanded_url":"https://www.example.com/articles/)" +
                    std::to_string(seed) + "/" + std::to_string(l) +
                    R"(/a-fairly-long-slug-for-the-article","display_url":"example.com/articles/)" +
                    std::to_string(seed) + R"(…","indices":[)" + std::to_string(start) + "," +
                    std::to_string(start + shortUrl.size()) + "]}";
        }
        std::string media;
        if (photo) {
            const std::size_t start = text.size();
            const std::string shortUrl = "https://t.co/p" + std::to_string(seed);
            text += shortUrl;
            media = mediaEntry(id + 1, seed, start, shortUrl, "photo");
        }

        m_out += R"("created_at":"Mon Jan 0)" + std::to_string(1 + seed % 9) + R"( 10:)" +
                 std::to_string(10 + seed % 50) + R"(:00 +0000 2024","id":)";
        number(id);
        m_out += R"(,"id_str":")" + std::to_string(id) + R"(","full_text":")" + text +
                 R"(","truncated":false,"display_text_range":[0,)" + std::to_string(text.size()) +
                 R"(],"entities":{"hashtags":[)";
        if (m_dice.below(2) == 0) {
            m_out += R"({"text":"quillon","indices":[0,8]})";
        }
        m_out += R"(],"symbols":[],"user_mentions":[)";
        for (int m = 0; m < mentions; ++m) {
            if (m > 0) {
                m_out += ',';
            }
            m_out += R"({"screen_name":"friend_)" + std::to_string(m) + R"(","name":"Friend )" +
                     std::to_string(m) + R"(","id":)" + std::to_string(9000 + m) +
                     R"(,"id_str":")" + std::to_string(9000 + m) + R"(","indices":[0,9]})";
        }
        m_out += R"(],"urls":[)" + urls + "]";
        if (photo) {
            m_out += R"(,"media":[)" + media + "]";
        }
        m_out += '}';
        if (photo) {
            // Extended entities list every attachment; a video may come first.
            m_out += R"(,"extended_entities":{"media":[)";
            if (m_dice.below(4) == 0) {
                m_out += mediaEntry(id + 2, seed + 1, 0, "https://t.co/v", "video") + ",";
            }
            m_out += media + "]}";
        }
        m_out +=
            R"(,"source":"<a href=\"https://mobile.example.com\" rel=\"nofollow\">Example for Android</a>",)"
            R"("in_reply_to_status_id":null,"in_reply_to_status_id_str":null,)"
            R"("in_reply_to_user_id":null,"in_reply_to_user_id_str":null,)"
            R"("in_reply_to_screen_name":null,"user":)";
        user(seed % 40);
        m_out += R"(,"geo":null,"coordinates":null,"place":null,"contributors":null)";
    }

    void closeTweet(bool isRetweet) {
        m_out += R"(,"is_quote_status":false,"retweet_count":)" +
                 std::to_string(m_dice.below(500)) + R"(,"favorite_count":)" +
                 std::to_string(isRetweet ? 0 : m_dice.below(2000)) +
                 R"(,"favorited":false,"retweeted":)" + (m_dice.below(5) == 0 ? "true" : "false") +
                 R"(,"possibly_sensitive":false,"lang":"en")";
    }

    std::string mediaEntry(std::uint64_t id, int seed, std::size_t start,
                           const std::string& shortUrl, std::string_view type) {
        std::string key = std::to_string(seed);
        key.insert(0, 1, 'M').append("xYz");
        const std::string idText = std::to_string(id);
        std::string entry = R"({"id":)" + idText + R"(,"id_str":")" + idText + R"(","indices":[)" +
                            std::to_string(start) + "," + std::to_string(start + shortUrl.size()) +
                            R"(],"media_url":"http://pbs.example.com/media/)" + key +
                            R"(.jpg","media_url_https":"https://pbs.example.com/media/)" + key +
                            R"(.jpg","url":")" + shortUrl + R"(","display_url":"pic.example.com/)" +
                            key + R"(","expanded_url":"https://example.com/u/status/)" + idText +
                            R"(/photo/1","type":")" + std::string(type) +
                            R"(","original_info":{"width":1600,"height":1200},"sizes":{)"
                            R"("thumb":{"w":150,"h":150,"resize":"crop"},)"
                            R"("medium":{"w":1200,"h":900,"resize":"fit"},)"
                            R"("small":{"w":680,"h":510,"resize":"fit"},)"
                            R"("large":{"w":1600,"h":1200,"resize":"fit"}})";
        if (type == "video") {
            entry +=
                R"(,"video_info":{"aspect_ratio":[16,9],"duration_millis":30000,"variants":[)"
                R"({"bitrate":832000,"content_type":"video/mp4","url":"https://video.example.com/v/)" +
                key + R"(.mp4"}]})";
        }
        entry += '}';
        return entry;
    }

    void user(int who) {
        const std::string id = std::to_string(100000 + who);
        const std::string screen = "user_" + std::to_string(who);
        m_out +=
            R"({"id":)" + id + R"(,"id_str":")" + id + R"(","name":"User Number )" +
            std::to_string(who) + R"(","screen_name":")" + screen +
            R"(","location":"Somewhere, Earth","description":"Writes about software, )"
            R"(music and the weather. Opinions are my own. https://t.co/d)" +
            id + R"(","url":"https://t.co/u)" + id +
            R"(","entities":{"url":{"urls":[{"url":"https://t.co/u)" + id +
            R"(","expanded_url":"https://www.example.org/~)" + screen +
            R"(","display_url":"example.org/~)" + screen +
            R"(","indices":[0,23]}]},"description":{"urls":[{"url":"https://t.co/d)" + id +
            R"(","expanded_url":"https://blog.example.org/)" + screen +
            R"(","display_url":"blog.example.org/)" + screen +
            R"(","indices":[79,102]}]}},"protected":false,"followers_count":)" +
            std::to_string(m_dice.below(100000)) + R"(,"friends_count":)" +
            std::to_string(m_dice.below(2000)) +
            R"(,"listed_count":42,"created_at":"Wed Mar 04 12:00:00 +0000 2009",)"
            R"("favourites_count":1234,"utc_offset":null,"time_zone":null,"geo_enabled":true,)"
            R"("verified":false,"statuses_count":9876,"lang":null,"contributors_enabled":false,)"
            R"("is_translator":false,"is_translation_enabled":false,)"
            R"("profile_background_color":"C0DEED",)"
            R"("profile_background_image_url":"http://abs.example.com/images/themes/theme1/bg.png",)"
            R"("profile_background_image_url_https":"https://abs.example.com/images/themes/theme1/bg.png",)"
            R"("profile_background_tile":false,"profile_image_url":"http://pbs.example.com/profile_images/)" +
            id +
            R"(/avatar_normal.jpg","profile_image_url_https":"https://pbs.example.com/profile_images/)" +
            id +
            R"(/avatar_normal.jpg","profile_banner_url":"https://pbs.example.com/profile_banners/)" +
            id +
            R"(/1500000000","profile_link_color":"1DA1F2","profile_sidebar_border_color":"C0DEED",)"
            R"("profile_sidebar_fill_color":"DDEEF6","profile_text_color":"333333",)"
            R"("profile_use_background_image":true,"has_extended_profile":false,)"
            R"("default_profile":true,"default_profile_image":false,"following":)" +
            (m_dice.below(2) == 0 ? "true" : "false") +
            R"(,"follow_request_sent":false,"notifications":false,"translator_type":"none",)"
            R"("withheld_in_countries":[]})";
    }

    std::string& m_out;
    Dice m_dice;
};

}  // namespace

std::string makeHomeTimelinePage(int tweetCount) {
    std::string page = "[";
    PageWriter writer(page);
    for (int i = 0; i < tweetCount; ++i) {
        if (i > 0) {
            page += ',';
        }
        writer.tweet(i, i % 3 == 1);
    }
    page += ']';
    return page;
}
