// The plug-in's own translation unit. Every exported function comes from
// brenn_entry_exports, linked in whole; exports.map keeps all other symbols
// local to the library.
