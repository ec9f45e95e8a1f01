#pragma once
// Thin adapters over the system libraries: window, drawing, text, sound,
// pictures, network transport, HTTPS, hashing and QR codes.
