#pragma once

#include <string_view>

// The top-level domains under which a bare host name ("example.com") is taken for a link.
enum class TopLevelDomain {
    Unknown,
    Generic,      // com, org, net and the common newer ones
    CountryCode,  // the two-letter country codes, uk and eu
};

// The kind of the domain `label`, compared without regard to ASCII case.
TopLevelDomain topLevelDomainKind(std::u32string_view label);
