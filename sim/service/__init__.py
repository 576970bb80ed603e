"""A local stand-in for the Twitter REST API v1.1 and its PIN sign-in pages."""
