#include "api/http_status.h"

StatusMessage statusMessage(unsigned status) {
    switch (status) {
        case 200:
            return {"Twittern returned ok", 1};
        case 400:
            return {"Twitter returned: Bad Request", 0};
        case 401:
            return {"Unauthorized, add or switch user", 0};
        case 403:
            return {"Twitter returned: Forbidden, maybe too many requests", 0};
        case 404:
            return {"Twitter returned: Not found", 0};
        case 406:
            return {"Twitter returned: Not acceptable. Invalid search request?", 0};
        case 429:
            return {"Twitter returned: Too many requests.", 0};
        case 500:
            return {"Twitter returned: Internal server error.", 0};
        case 502:
            return {"Twitter returned: Bad gateway.", 0};
        case 503:
            return {"Twitter returned: Service unavailable.", 0};
        case 504:
            return {"Twitter returned: Gateway timeout.", 0};
        default:
            return {"Twitter returned unknown error", 0};
    }
}
