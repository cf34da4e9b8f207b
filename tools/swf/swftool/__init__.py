"""Writes SWF movies from readable sources: tags, shapes, buttons, sprites,
AVM1 action code (an assembler and a small ActionScript 2 compiler)."""
