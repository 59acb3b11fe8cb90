// vantrel_core has all its objects from the folder libraries it links.
