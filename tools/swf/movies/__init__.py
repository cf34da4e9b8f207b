"""The player's own movies, one source file each."""
