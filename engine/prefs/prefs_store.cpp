// The preference store is written here.
